// The undo records of whole objects: a figure, a connector, a staple and a
// connection-point list, written item by item into an undo stream and read
// back in reverse. A deleted object is rebuilt from its record; a changed
// one takes its recorded fields back.
#pragma once

#include "editor/editing/undo_stream.h"

class CFigure;
class CConnector;
class CStaple;
class CConPtList;
class CConPtHolder;
struct CFigAttribs;

void PushFigAttribs(CUndoStream& s, const CFigAttribs& a);
// Leaves the attributes untouched on a damaged record.
void PopFigAttribs(CUndoStream& s, CFigAttribs& a);

void PushConPtList(CUndoStream& s, const CConPtList& list);
// Reads a list and makes it the holder's own; false on a damaged record.
bool PopConPtList(CUndoStream& s, CConPtHolder& holder);

void PushFigureRecord(CUndoStream& s, CFigure& fig);
bool PopFigureRecord(CUndoStream& s, CFigure& fig);
void PushConnectorRecord(CUndoStream& s, CConnector& con);
bool PopConnectorRecord(CUndoStream& s, CConnector& con);
void PushStapleRecord(CUndoStream& s, CStaple& staple);
bool PopStapleRecord(CUndoStream& s, CStaple& staple);
