// Shape kinds: the numbers 1..174 that tell the editor how a built-in shape
// symbol's outline is built (compartments, package tabs, block arrows, grids
// of partitions...). This file holds the table that gives a symbol name its
// kind, the families of kinds that the geometry code treats alike, the
// partition grids and the reshape-handle count of each kind. The per-symbol
// questions (own text sectors, arrow margins) are members of CFigureSymbol.
#pragma once

#include "platform/base/win_types.h"

enum ShapeFamily : int
{
    SHAPEFAM_NONE = 0, // kinds without geometry rules
    SHAPEFAM_ROWBOX,   // compartments stacked top to bottom
    SHAPEFAM_NOTE,
    SHAPEFAM_PACKAGE,
    SHAPEFAM_ARROW, // block arrows, bracketed ones included
    SHAPEFAM_DOUBLERECT,
    SHAPEFAM_COMMENT,
    SHAPEFAM_ROUNDED, // rounded boxes and states
    SHAPEFAM_COLBOX,  // compartments side by side
    SHAPEFAM_QUALIFIER,
    SHAPEFAM_UTILITY,   // utility and multiobject
    SHAPEFAM_SUBSYSTEM, // subsystems and models
    SHAPEFAM_NODE,
    SHAPEFAM_SINGLEPART,  // one-part outlines
    SHAPEFAM_GRID,        // partitions and swim lanes
    SHAPEFAM_STEREOTYPED, // stereotyped classes, components and artifacts
    SHAPEFAM_ACTIVECLASS,
    SHAPEFAM_FRAGMENT, // combined fragments
};

constexpr int kMaxShapeKind = 174;
constexpr int kShapeNameCount = 168;

// The kind of a symbol name by exact, case-sensitive comparison; 0 when the
// name is not a shape name.
int ShapeKindFromName(const char* name);
// Rows and columns of a partition kind; both 0 for every other kind.
void GetShapeKindGrid(int kind, int& rows, int& columns);
bool IsGridShapeKind(int kind);
ShapeFamily GetShapeKindFamily(int kind);
// Number of reshape handles a symbol of the kind offers.
int GetShapeKindHandleCount(int kind);

// The names of the table, in kind order, for walks over the whole table.
struct ShapeNameEntry
{
    int nKind;
    const char* pszName;
};
const ShapeNameEntry* GetShapeNameTable();

// Set while the in-place text editor grows a figure to fit its text: every
// symbol then counts as one undivided text area.
BOOL GetNoOwnSectors();
void SetNoOwnSectors(BOOL bOn);

// Whether the Alt key is down for the message being handled, asked of the
// shell through the services record; without it the key counts as up.
bool IsAltKeyDown();
