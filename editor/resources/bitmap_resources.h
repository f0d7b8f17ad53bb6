// The editor's picture resources by number: bitmaps and the program icon as
// packed DIBs (info header, colour table, bottom-up rows) and cursors as
// 32 by 32 DIBs with alpha and a hot spot, built into the program and looked
// up the way the program loads its resources.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <cstddef>

// The toolbar image strip: one 20 by 20 cell per command-table position,
// left to right (24 bits).
constexpr UINT IDB_TOOLBAR = 2;
constexpr int kToolbarCellSize = 20;
constexpr int kToolbarCellCount = 102;
// The program icon, 32 by 32 with alpha (32 bits).
constexpr UINT IDR_MAINFRAME = 128;
// The pictures of the Align menu items (Left, Center, Right, Top, Middle,
// Bottom) and of the Center on Page items (Across, Down, Both), 16 by 16.
constexpr UINT IDB_ALIGN_LEFT = 300;
constexpr UINT IDB_ALIGN_BOTTOM = 305;
constexpr UINT IDB_CENTER_ACROSS = 316;
constexpr UINT IDB_CENTER_BOTH = 318;
// The Set Hyperlink dialog's picture, 40 by 40, in black, greys and white
// (mapped to the system's button colours when shown): a page held by a link.
constexpr UINT IDB_HYPERLINK = 328;
// The style bar's banner, 402 by 125, magenta where the bar's face shows.
constexpr UINT IDB_STYLE_BAR_BANNER = 306;
// The welcome window's picture.
constexpr UINT IDB_SPLASH = 321;
// The faces of the toolbar pickers, 20 by 20 with the picture in the top 15
// rows: colour pickers (fill, border, connector, text), then their disabled
// faces; line pattern and line width with their disabled faces.
constexpr UINT IDB_FACE_FILL = 347;
constexpr UINT IDB_FACE_TEXT = 350;
constexpr UINT IDB_FACE_FILL_DISABLED = 351;
constexpr UINT IDB_FACE_TEXT_DISABLED = 354;
constexpr UINT IDB_FACE_PATTERN = 380;
constexpr UINT IDB_FACE_PATTERN_DISABLED = 381;
constexpr UINT IDB_FACE_WIDTH = 382;
constexpr UINT IDB_FACE_WIDTH_DISABLED = 383;
// The check boxes of a check list: unchecked, checked, unchecked and
// disabled, checked and disabled, 13 by 13 each side by side, white around
// and inside the boxes (white is the list's transparent colour).
constexpr UINT IDB_CHECK_STATES = 379;
// The 8 by 8 two-colour pattern that fills pressed flat buttons.
constexpr UINT IDB_BUTTON_PATTERN = 364;
// Four 45 by 20 pictures of connector shapes: straight, rounded, curved,
// smoothed.
constexpr UINT IDB_CONNECTOR_CURVES = 394;
// Pictures of the diagram settings, in black, greys and white on the
// button face (mapped to the system's button colours when shown): beside
// the label style lists, 32 by 24, a connector's, a figure's and a flow's
// label;
constexpr UINT IDB_CON_LABEL_KIND = 384;
constexpr UINT IDB_FIG_LABEL_KIND = 385;
constexpr UINT IDB_FLOW_LABEL_KIND = 386;
// beside the connector options, 48 by 32, a rounded corner, a jog, a
// junction dot and connection point dots;
constexpr UINT IDB_ROUNDED_CORNERS = 324;
constexpr UINT IDB_JOGS = 325;
constexpr UINT IDB_JUNCTION_DOTS = 326;
constexpr UINT IDB_CONPT_MARKS = 327;
// on the connector sheets' General page, 48 by 32, a connector turning at a
// right angle between two figures and a junction of three connectors with
// its dot;
constexpr UINT IDB_CON_ORTHOGONAL = 358;
constexpr UINT IDB_CON_JUNCTION_DOT = 359;
// on their Line page, 32 by 20, the corners (round, bevel, miter) and the
// curvatures (straight, curved, smoothed, rounded);
constexpr UINT IDB_CORNER_ROUND = 368;
constexpr UINT IDB_CORNER_BEVEL = 369;
constexpr UINT IDB_CORNER_MITER = 370;
constexpr UINT IDB_CURVE_STRAIGHT = 371;
constexpr UINT IDB_CURVE_CURVED = 372;
constexpr UINT IDB_CURVE_SMOOTHED = 373;
constexpr UINT IDB_CURVE_ROUNDED = 374;
// amid the branch label corners, 96 by 64, a decision symbol.
constexpr UINT IDB_DECISION_CORNERS = 120;
// The Customize sheet's pictures of the main window's bars, 180 by 110: no
// bar marked, then the standard toolbar, the property bar or the style bar
// marked.
constexpr UINT IDB_TOOLBARS_ALL = 312;
constexpr UINT IDB_TOOLBARS_STANDARD = 313;
constexpr UINT IDB_TOOLBARS_PROPERTY_BAR = 314;
constexpr UINT IDB_TOOLBARS_STYLE_BAR = 315;

// The DIB of the resource and its size; FALSE (nothing set) for a number the
// program has no bitmap for.
BOOL FindBitmapResource(UINT nId, const BYTE** ppDib, size_t* pnBytes);

// The program's 25 resource cursors, in the order start-up loads them.
constexpr UINT kResourceCursorIds[25] = {2120, 121,  102,  107,  106,  108,  122,  2127, 2118,
                                         2115, 104,  111,  103,  109,  105,  2126, 110,  130,
                                         2117, 2119, 2121, 2122, 2123, 2125, 2124};

// The cursor's 32 by 32 picture (32-bit DIB, alpha 0 where it is clear) and
// its hot spot; FALSE (nothing set) for a number the program has no cursor for.
BOOL FindCursorResource(UINT nId, const BYTE** ppDib, size_t* pnBytes, POINT* pHotSpot);
