#include "sim/portable_math.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kLn2 = 0.6931471805599453;  // ln 2 rounded to a double
// ln 2 in two parts: the first with its low bits zero, so that k * kLn2High is exact for |k| < 2^11.
constexpr double kLn2High = 0.693145751953125;
constexpr double kLn2Low = 1.4286068203094172e-06;
constexpr double kPi = 3.141592653589793;
constexpr double kSqrtHalf = 0.7071067811865476;

// sin and cos of |t| <= pi / 4 by their series, to terms far below the last place.
double SinSeries(double t) {
    const double t2 = t * t;
    double term = t, sum = t;
    for (int k = 1; k <= 11; k++) {
        term *= -t2 / ((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}
double CosSeries(double t) {
    const double t2 = t * t;
    double term = 1, sum = 1;
    for (int k = 1; k <= 11; k++) {
        term *= -t2 / ((2 * k - 1) * (2 * k));
        sum += term;
    }
    return sum;
}

}  // namespace

double PortableLog(double x) {
    if (!(x > 0)) return std::numeric_limits<double>::quiet_NaN();
    if (x == std::numeric_limits<double>::infinity()) return x;
    int e = 0;
    double m = std::frexp(x, &e);    // x = m * 2^e, m in [1/2, 1)
    if (m < kSqrtHalf) m *= 2, e--;  // m in [sqrt(1/2), sqrt(2))
    // ln m = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...), s = (m - 1) / (m + 1), |s| < 0.172.
    const double s = (m - 1) / (m + 1), s2 = s * s;
    double power = s, sum = 0;
    for (int k = 0; k < 14; k++) {
        sum += power / (2 * k + 1);
        power *= s2;
    }
    return e * kLn2High + (2 * sum + e * kLn2Low);
}

double PortableExp(double y) {
    if (std::isnan(y)) return y;
    if (y > 709.8) return std::numeric_limits<double>::infinity();
    if (y < -745.2) return 0;
    // y = k ln 2 + r, |r| <= ln 2 / 2: e^y = 2^k e^r.
    const double k = std::floor(y / kLn2 + 0.5);
    const double r = (y - k * kLn2High) - k * kLn2Low;
    double term = 1, sum = 1;
    for (int n = 1; n <= 20; n++) {
        term *= r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double PortablePow(double x, double y) {
    return PortableExp(y * PortableLog(x));
}

double PortableCosTurn(double u) {
    // cos(2 pi u) = cos(2 pi (1 - u)); for u in [0, 1/2]: cos(2 pi u) = -cos(2 pi (1/2 - u));
    // for u in [0, 1/4]: cos(2 pi u) = sin(2 pi (1/4 - u)). Each 1 - u, 1/2 - u, 1/4 - u is exact here.
    double sign = 1;
    if (u > 0.5) u = 1 - u;
    if (u > 0.25) u = 0.5 - u, sign = -1;
    return sign * (u <= 0.125 ? CosSeries(2 * kPi * u) : SinSeries(2 * kPi * (0.25 - u)));
}
