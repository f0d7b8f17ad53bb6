/*
 * Implements the affine matrix used to place points, stored as six doubles. Translate, Scale and
 * Rotate each build a small matrix and pass it to Multiply, which picks the operand order and
 * leaves the arithmetic to Mul. Apply maps one point in double precision, and both TransformPoints
 * overloads run it over arrays in place.
 */
#include "platform/gdi/gdiplus/gdiplus_types.h"

#include <cmath>

namespace Gdiplus
{
namespace
{
// r = a * b in row-vector form: a is applied first.
void Mul(const double* a, const double* b, double* r)
{
    // Collected apart from the inputs because callers pass the same array as operand and result.
    double t[6];
    t[0] = a[0] * b[0] + a[1] * b[2];
    t[1] = a[0] * b[1] + a[1] * b[3];
    t[2] = a[2] * b[0] + a[3] * b[2];
    t[3] = a[2] * b[1] + a[3] * b[3];
    t[4] = a[4] * b[0] + a[5] * b[2] + b[4];
    t[5] = a[4] * b[1] + a[5] * b[3] + b[5];
    for (int i = 0; i < 6; ++i)
        r[i] = t[i];
}
} // namespace

Status Matrix::Reset()
{
    m[0] = 1, m[1] = 0, m[2] = 0, m[3] = 1, m[4] = 0, m[5] = 0;
    return Ok;
}

Status Matrix::GetElements(REAL* out) const
{
    if (!out) return InvalidParameter;
    for (int i = 0; i < 6; ++i)
        out[i] = (REAL)m[i];
    return Ok;
}

Status Matrix::SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
{
    m[0] = m11, m[1] = m12, m[2] = m21, m[3] = m22, m[4] = dx, m[5] = dy;
    return Ok;
}

Status Matrix::Multiply(const Matrix* other, MatrixOrder order)
{
    if (!other) return InvalidParameter;
    // Starting from a translation by 10, a scale by 2 gives x' = 2x + 20 when appended and 2x + 10
    // when prepended.
    if (order == MatrixOrderAppend)
        Mul(m, other->m, m);
    else
        Mul(other->m, m, m);
    return Ok;
}

Status Matrix::Translate(REAL dx, REAL dy, MatrixOrder order)
{
    Matrix t(1, 0, 0, 1, dx, dy);
    return Multiply(&t, order);
}

Status Matrix::Scale(REAL sx, REAL sy, MatrixOrder order)
{
    Matrix t(sx, 0, 0, sy, 0, 0);
    return Multiply(&t, order);
}

Status Matrix::Rotate(REAL angle, MatrixOrder order)
{
    double r = angle * M_PI / 180.0;
    double c = std::cos(r), s = std::sin(r);
    Matrix t;
    // Written directly to the elements, since the constructor would round sine and cosine to
    // float.
    t.m[0] = c, t.m[1] = s, t.m[2] = -s, t.m[3] = c;
    return Multiply(&t, order);
}

BOOL Matrix::IsInvertible() const
{
    return std::fabs(m[0] * m[3] - m[1] * m[2]) > 1e-12;
}

BOOL Matrix::IsIdentity() const
{
    // Exact comparison: a matrix that came back to identity with rounding residue does not count.
    return m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1 && m[4] == 0 && m[5] == 0;
}

Status Matrix::Invert()
{
    double det = m[0] * m[3] - m[1] * m[2];
    // Uses the same limit as IsInvertible, and returns before any element changes.
    if (std::fabs(det) <= 1e-12) return InvalidParameter;
    double r[6];
    r[0] = m[3] / det;
    r[1] = -m[1] / det;
    r[2] = -m[2] / det;
    r[3] = m[0] / det;
    // The inverse offset is the negated offset passed through the inverted linear part: scale 2
    // with offset 10 gives 0.5 and -5.
    r[4] = -(m[4] * r[0] + m[5] * r[2]);
    r[5] = -(m[4] * r[1] + m[5] * r[3]);
    for (int i = 0; i < 6; ++i)
        m[i] = r[i];
    return Ok;
}

void Matrix::Apply(double& x, double& y) const
{
    // Both results are computed before x and y are overwritten, as each needs both inputs.
    double nx = x * m[0] + y * m[2] + m[4];
    double ny = x * m[1] + y * m[3] + m[5];
    x = nx, y = ny;
}

void Matrix::SetProduct(const Matrix& a, const Matrix& b)
{
    Mul(a.m, b.m, m);
}

Status Matrix::TransformPoints(PointF* pts, INT count) const
{
    if (!pts || count < 0) return InvalidParameter;
    for (INT i = 0; i < count; ++i)
    {
        double x = pts[i].X, y = pts[i].Y;
        Apply(x, y);
        pts[i].X = (REAL)x, pts[i].Y = (REAL)y;
    }
    return Ok;
}

Status Matrix::TransformPoints(Point* pts, INT count) const
{
    if (!pts || count < 0) return InvalidParameter;
    for (INT i = 0; i < count; ++i)
    {
        double x = pts[i].X, y = pts[i].Y;
        Apply(x, y);
        // Rounds to the nearest integer with halves away from zero, so 2.5 becomes 3 and -2.5
        // becomes -3.
        pts[i].X = (INT)std::lround(x), pts[i].Y = (INT)std::lround(y);
    }
    return Ok;
}
} // namespace Gdiplus
