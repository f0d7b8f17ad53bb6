// Shaping of a connector's polyline: curved, smoothed and rounded paths made
// by repeated corner cutting, and the hops a line makes where it crosses
// another. The results go into the caller's arrays, of fixed size (shaped
// paths 770 points, hop pieces 1826 points, a hop arc 65 points); a result
// array that already owns a large enough buffer is reused, so a caller that
// keeps one array allocates once. The drawing uses four subdivision levels,
// the label code (positions along a connector chain) two.
#pragma once

#include "editor/geometry/point_array.h"
#include "platform/base/win_types.h"

constexpr int kShapedPathMax = 770;
constexpr int kHopPathMax = 1826;
constexpr int kHopArcMax = 65;

// Makes the array an owned, empty buffer of at least n points (a buffer it
// owns already is kept); FALSE when memory runs out.
BOOL ReserveOwnedPoints(CPointArray& points, int n);

// Shapes the points by the connector bits of w1 (2 curved, else 8 smoothed,
// else 16 rounded with the corner radius) into the result array (an owned
// buffer of kShapedPathMax points); the count is returned, -1 when no shaping bit is
// set or the shape would need more than 770 points. The vertex and label
// positions and the index list, when given, are indices into the input that
// are turned into the matching output indices.
int ShapeConnectorPath(DWORD w1, DWORD w2, const POINT* pts, int n, int nCapacity, int nReserved,
                       CPointArray& result, int nRadius, BOOL bFewLevels, int* pVertexPos = nullptr,
                       int* pLabelPos = nullptr, int* pIndexList = nullptr, int nIndexCount = 0);

// Corner cutting over nLevels levels with the divisor a: (n - 2) * 2^L + 2
// points, end points unchanged (fewer than 3 points are copied). With no
// output only the size is returned; fewer than 2 levels give 0.
int SubdividePolyline(int n, const POINT* pIn, POINT* pOut, int a, int nLevels,
                      int* pIndex1 = nullptr, int* pIndex2 = nullptr);
// The three shapes; each returns the output size, and with no output only
// computes it.
int CurvePath(int n, const POINT* pIn, POINT* pOut, int nLevels, int* pIndex1 = nullptr,
              int* pIndex2 = nullptr);
int SmoothPath(int n, const POINT* pIn, POINT* pOut, int nLevels, int* pIndex1 = nullptr,
               int* pIndex2 = nullptr);
int RoundPath(int n, const POINT* pIn, POINT* pOut, int nRadius, int* pIndexList = nullptr,
              int nIndexCount = 0);
// Pushes the inner points outward so that the corner cutting that follows
// passes close to the original points.
void PreparePathForSmoothing(int n, const POINT* pIn, POINT* pOut, int a);

// A piece of m points with hops of radius R at the crossings (given in
// order along the piece, each with the index of its segment), into the
// result array (an owned buffer of kHopPathMax points); returns its count, or 0 when it refuses
// (fewer than 2 points, no crossings, R not in 2..128, no room).
int InsertLineHops(const POINT* pPiece, int m, CPointArray& result, const POINT* pCrossings,
                   int nCrossings, const int* pSegments, int nRadius);
// Adds the jog point X of segment i (starting at P0) to the list of nCount
// jogs and their segment indexes, kept in segment order and along each
// segment from its start: 0 when the list holds nMax already or holds X;
// else 1, also when X was dropped for lying nearer than nMinDist to another
// jog of its segment.
int InsertJogPoint(POINT X, int i, POINT P0, POINT* pJogs, int* pSegments, int& nCount,
                   int nMinDist, int nMax);
// The half circle from h1 to h2 around j: points of the 64-point circle
// table scaled to the radius, into pOut (room for kHopArcMax points);
// returns the count.
int MakeHopArc(POINT* pOut, POINT h1, POINT h2, POINT j, int nRadius);
// Entry i (0..63) of the circle table: radius 500 around (500, 500),
// entry 0 left, 16 top, 32 right, 48 bottom.
POINT GetHopCircleEntry(int i);

// A connector's place in the shaped path of its chain (connectors joined
// through pass-through junctions): the chain's straight lengths before the
// connector, of the connector and in total, and the shaped chain path. bReversed: the connector
// runs against the chain.
struct CShapedConChain
{
    double dBefore = 0;
    double dOwn = 0;
    double dTotal = 0;
    double dShaped = 0;
    BOOL bReversed = FALSE;
    CPointArray path;
};
