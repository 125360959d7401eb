/*
 * Folds angles, converts rotations between degrees and quaternions, and builds, combines and
 * inverts plane transforms. Callers deal in degrees; radians appear only inside. An Affine2 holds
 * the images of the x axis (a, b) and the y axis (c, d), followed by a translation.
 */
#include "platform/engine/math.h"

namespace platform {
namespace {
constexpr float kDeg = 3.14159265358979f / 180.0f;

float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    // Adding 360 to a tiny negative remainder can round to exactly 360, which the last line turns
    // into 0.
    if (r < 0) r += 360.0f;
    return r >= 360.0f ? 0.0f : r;
}
}  // namespace

float shortestAngleDelta(float a, float b) {
    // fmod leaves d between -360 and 360, so one correction is enough: from 350 to 10 gives -340,
    // then 20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// Rotation order z, then x, then y, as the usual game-engine convention.
Quaternion Quaternion::euler(Vec3 deg) {
    float hx = deg.x * kDeg * 0.5f, hy = deg.y * kDeg * 0.5f, hz = deg.z * kDeg * 0.5f;
    float cx = std::cos(hx), sx = std::sin(hx), cy = std::cos(hy), sy = std::sin(hy), cz = std::cos(hz),
          sz = std::sin(hz);
    Quaternion q;
    q.w = cy * cx * cz + sy * sx * sz;
    q.x = cy * sx * cz + sy * cx * sz;
    q.y = sy * cx * cz - cy * sx * sz;
    q.z = cy * cx * sz - sy * sx * cz;
    return q;
}

Vec3 Quaternion::eulerAngles() const {
    float n = norm();
    if (n < 1e-9f) return {};
    float qx = x / n, qy = y / n, qz = z / n, qw = w / n;
    float sinX = 2.0f * (qw * qx - qy * qz);
    // Rounding can push the value just past 1, where asin would give NaN.
    sinX = std::fmax(-1.0f, std::fmin(1.0f, sinX));
    float ax = std::asin(sinX);
    float ay, az;
    if (std::fabs(sinX) > 0.9999f) {
        ay = std::atan2(2.0f * (qx * qz + qw * qy), 1.0f - 2.0f * (qy * qy + qz * qz));
        az = 0;
    } else {
        ay = std::atan2(2.0f * (qx * qz + qw * qy), 1.0f - 2.0f * (qx * qx + qy * qy));
        az = std::atan2(2.0f * (qx * qy + qw * qz), 1.0f - 2.0f * (qx * qx + qz * qz));
    }
    return {wrap360(ax / kDeg), wrap360(ay / kDeg), wrap360(az / kDeg)};
}

Affine2 Affine2::trs(Vec2 t, float degreesZ, Vec2 s) {
    float r = degreesZ * kDeg, cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

// The product applies o first, then this transform.
Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::inverse() const {
    float det = a * d - b * c;
    // A flattened transform yields the identity, so callers that care ask invertible(), which has
    // the same limit.
    if (std::fabs(det) <= 1e-12f) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace platform
