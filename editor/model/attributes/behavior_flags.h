// The Behavior flag pair of figures, labels, connectors and their styles: two
// 32-bit words (W1, W2) that decide how a figure grows with its text, wraps,
// snaps to the grid, keeps its aspect, prints and takes connections, and how a
// connector curves, routes and draws junctions. Here are the bit values, the
// exclusive groups, the helpers that set, clear and test bits, the presets
// applied by figure kind and the conversion of the old single alignment word.
// Every helper takes the pair by address: pFlags[0] is W1, pFlags[1] is W2.
#pragma once

#include "platform/base/win_types.h"

// Figure and label bits, W1.
enum : DWORD
{
    BF1_GROW_RIGHT = 0x1, // "Expand to the right" (the left edge stays)
    BF1_GROW_HCENTER = 0x2,
    BF1_GROW_LEFT = 0x4,
    BF1_GROW_H_GROUP = 0x7,
    BF1_GROW_UP = 0x8,
    BF1_GROW_VCENTER = 0x10,
    BF1_GROW_DOWN = 0x20,
    BF1_GROW_V_GROUP = 0x38,
    BF1_LABEL_TEXT = 0x40,
    BF1_SIZE_TO_TEXT_A = 0x80, // "Keep sized to text" sets or clears both
    BF1_SIZE_TO_TEXT_B = 0x100,
    BF1_SIZE_TO_TEXT = 0x180,
    BF1_JUNCTION_A = 0x1000,
    BF1_JUNCTION_B = 0x2000,
    BF1_LONG_EXPAND = 0x4000, // line too long: expand horizontally
    BF1_LONG_WRAP = 0x8000,
    BF1_LONG_PREVENT = 0x10000,
    BF1_LONG_GROUP = 0x1C000,
    BF1_LINES_EXPAND = 0x20000, // too many lines: expand vertically
    BF1_LINES_PREVENT = 0x40000,
    BF1_LINES_GROUP = 0x60000,
    BF1_NO_CONNECT = 0x80000,
    BF1_SPECIAL = 0x100000, // junction, picture and connector-label presets
    BF1_LABEL_SIZING = 0x200000,
    BF1_KEEP_ASPECT = 0x400000,
    BF1_AUTO_TEXT_SCALE = 0x800000,
    BF1_CONPT_NO_CUT = 0x1000000,
    BF1_NO_CENTER_CONNECT = 0x2000000,
    BF1_LABEL_PLACEMENT = 0x4000000,
    BF1_SEQUENCE = 0x8000000,
    BF1_RESIZE_MOVES_CONPTS = 0x10000000,
    BF1_ACTIVE_CONTAINER = 0x20000000,
    BF1_NO_PRINT = 0x40000000,
    BF1_TRANSIENT = 0x80000000,
    BF1_PERSISTENT = 0x7FFFFFFF,
};

// Figure and label bits, W2.
enum : DWORD
{
    BF2_SNAP_LR_EDGES = 0x1,
    BF2_SNAP_TB_EDGES = 0x2,
    BF2_UML_OUTLINE = 0x4,
    BF2_TRANSIENT = 0x8,
    BF2_SNAP_HCENTER = 0x10,
    BF2_SNAP_VCENTER = 0x20,
    BF2_SNAP_HEIGHT = 0x40,
    BF2_SNAP_WIDTH = 0x80,
    BF2_HCENTER_STATIONARY = 0x100,
    BF2_VCENTER_STATIONARY = 0x200,
    BF2_PERSISTENT = 0x3F7,
};

// Connector bits, W1 (W2 of a connector is always stored as 0).
enum : DWORD
{
    BC1_ASSIST = 0x1,
    BC1_CURVED = 0x2,
    BC1_DOTS = 0x4,
    BC1_SMOOTHED = 0x8,
    BC1_ROUNDED = 0x10,
    BC1_CURVE_GROUP = 0x1A,
    BC1_MANUAL = 0x20,
    BC1_NOT_FLOW = 0x40,
    BC1_NO_CROSSOVERS = 0x80,
    BC1_NO_PRINT = 0x40000000,
    BC1_PERSISTENT = 0x400000FF,
};

// Defaults of a new figure record.
constexpr DWORD kDefaultFigBehavior1 = 0x24012;
constexpr DWORD kDefaultFigBehavior2 = 0x330;

// With bSet 0 clears the bits in both words. With bSet 1 sets them; when only
// W1 bits are named and they are exactly one member of an exclusive group, the
// rest of that group is cleared first.
void SetStyleFlag(DWORD* pFlags, DWORD w1Bits, DWORD w2Bits, int bSet);
// Sets or clears the bits with no group handling.
void SetStyleFlagBits(DWORD* pFlags, DWORD w1Bits, DWORD w2Bits, int bSet);
bool TestStyleFlagBits(DWORD w1, DWORD w2, DWORD w1Mask, DWORD w2Mask);

// Presets applied by figure kind.
void SetJunctionFigFlags(DWORD* pFlags);
void ClearLabelSizingFlag(DWORD* pFlags);
void SetSymbolFigFlags(DWORD* pFlags);
void SetPictureFigFlags(DWORD* pFlags);
void SetPictureBaseFlags(DWORD* pFlags);
void SetLabelBaseFlags(DWORD* pFlags);
void SetLabelFigFlags(DWORD* pFlags);
void SetConLabelFigFlags(DWORD* pFlags);
void ClearTextBoxFlags(DWORD* pFlags);

// Sets the growth bits that keep the aligned side of the text in place, from
// an old alignment word (horizontal 1 right, 2 centre, 4 left; vertical 0x10
// bottom, 0x20 middle, 0x40 top).
void SetTextAlignFlags(DWORD* pFlags, DWORD align);

// How a connector's W1 reads in its property sheet.
enum EConAssist
{
    CON_ASSIST_GUIDED = 0,    // neither 0x1 nor 0x20, or 0x1 alone
    CON_ASSIST_MANUAL = 1,    // 0x20 alone
    CON_ASSIST_AUTOMATED = 2, // both
};
EConAssist GetConAssistMode(DWORD w1);
