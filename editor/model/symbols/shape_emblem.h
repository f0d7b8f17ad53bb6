// Shape emblems: the small signs some shape kinds carry on top of their
// body (the fork of a subsystem, the triangle of a model, the stick figure
// of an actor class, the component and artifact icons...). Which emblem a
// kind shows and where it sits in a figure rectangle; the drawing code, the
// corner icon and the figure hit test share the placement.
#pragma once

#include "platform/base/geometry.h"

class CFigureSymbol;

enum ShapeEmblemType : int
{
    EMBLEM_NONE = -1,
    EMBLEM_FORK = 0,
    EMBLEM_STAR = 1,
    EMBLEM_CONTROL = 2,
    EMBLEM_STATES = 3,
    EMBLEM_TRIANGLE = 4,
    EMBLEM_FOLDER = 5, // known to the drawing, shown by no kind
    EMBLEM_ACTOR = 6,
    EMBLEM_SUBACTIVITY = 7,
    EMBLEM_BOUNDARY = 8,
    EMBLEM_ENTITY = 9,
    EMBLEM_COMPONENT = 10,
    EMBLEM_ARTIFACT = 11,
    EMBLEM_RAKE = 12,
};

// The emblem type of a shape kind; EMBLEM_NONE for kinds without one.
int GetShapeEmblemType(int kind);

// The emblem type and its rectangle (a square clipped to the figure
// rectangle) for the symbol mapped into rcFigure; m and n are the minimum
// margin and the minimum size (0 and 0 in the document drawing). False
// when the kind has no emblem or a piece its placement needs is missing
// (no Outline list, no text boxes, an Outline that does not follow the
// kind); type may then already hold the kind's type.
bool GetShapeEmblem(const CFigureSymbol* pSym, const RECT& rcFigure, RECT& out, int& type, int m,
                    int n);
