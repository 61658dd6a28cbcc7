#!/usr/bin/env python3
"""Reference values for the interval section, computed independently of the
program with mpmath at 50 significant digits (exact binomial coefficients
through log-gamma, the Wilson, log-ratio and kappa formulas written out from
their definitions). Writes IntervalReference.inc beside the engine tests:

    python3 tests/engine/reference/intervals_reference.py > tests/engine/IntervalReference.inc

Each row is (estimate, lower, upper); NaN marks "n/a" or no value.
"""
import sys

import mpmath as mp

mp.mp.dps = 50
Z = mp.mpf('1.959963984540054')  # the 97.5 % normal point, as the program uses it

TABLES = [
    ("typical_10_5_3_12", 10, 5, 3, 12),
    ("unequal_10_5_3_20", 10, 5, 3, 20),
    ("negative_2_8_8_2", 2, 8, 8, 2),
    ("zero_a_0_5_3_12", 0, 5, 3, 12),
    ("zero_b_10_0_3_12", 10, 0, 3, 12),
    ("zero_c_30_10_0_60", 30, 10, 0, 60),
    ("zero_d_10_5_3_0", 10, 5, 3, 0),
    ("two_zeros_50_0_0_50", 50, 0, 0, 50),
    ("zero_margin_0_5_0_5", 0, 5, 0, 5),
    ("all_equal_5_5_5_5", 5, 5, 5, 5),
    ("small_3_1_1_3", 3, 1, 1, 3),
    ("fractional_2.5_1_1_3", 2.5, 1, 1, 3),
    ("fractional_10_5_0.5_12", 10, 5, 0.5, 12),
    ("batch_288_753_297_911", 288, 753, 297, 911),
    ("mcnemar_near_half_600_1400_1300_700", 600, 1400, 1300, 700),
    ("mcnemar_far_5_3000_20_9", 5, 3000, 20, 9),
    # b + c above 4096 with a p that does not underflow: the incomplete beta.
    ("mcnemar_incomplete_beta_3000_2050_2250_3000", 3000, 2050, 2250, 3000),
    ("million_1e6", 1000000, 400000, 350000, 900000),
    ("ten_million_3_sd", 10000000, 9990000, 9990000, 10000000),
    ("hundred_million_4_sd", 25010000, 24990000, 24990000, 25010000),
    ("hundred_million_12_sd", 25030000, 24970000, 24970000, 25030000),
    ("billion_2_sd", 250016000, 249984000, 249984000, 250016000),
    ("billion_20_sd", 250158000, 249842000, 249842000, 250158000),
]

NAN = None


def wilson(x, n):
    if n == 0:
        return (NAN, NAN, NAN)
    x, n = mp.mpf(x), mp.mpf(n)
    centre = x + Z**2 / 2
    half = Z * mp.sqrt(x * (n - x) / n + Z**2 / 4)
    return (x / n, (centre - half) / (n + Z**2), (centre + half) / (n + Z**2))


def log_interval(ratio, var):
    half = Z * mp.sqrt(var)
    return (ratio, mp.exp(mp.log(ratio) - half), mp.exp(mp.log(ratio) + half))


def lnC(n, k):
    return mp.loggamma(n + 1) - mp.loggamma(k + 1) - mp.loggamma(n - k + 1)


def fisher(a, b, c, d):
    N, m1, n1 = a + b + c + d, a + b, a + c
    lo, hi = max(0, m1 + n1 - N), min(m1, n1)
    if lo == hi:
        return (mp.mpf(1), mp.mpf(1))
    norm = lnC(N, n1)

    def logp(x):
        return lnC(m1, x) + lnC(N - m1, n1 - x) - norm

    # Every term that can matter: the log-pmf is concave, so go out from the
    # mode until terms are below 1e-60 of the largest and of P(A).
    mode = min(max((m1 + 1) * (n1 + 1) // (N + 2), lo), hi)
    lpA = logp(a)
    floor_ = min(logp(mode), lpA) - 140
    p_a = mp.exp(lpA)
    total = below = above = extreme = mp.mpf(0)
    limit = p_a * (1 + mp.mpf('1e-7'))
    for direction in (-1, 1):
        x = mode if direction < 0 else mode + 1
        if not lo <= x <= hi:
            continue  # the mode is the last term on this side
        lp = logp(x)
        term = mp.exp(lp)
        while lo <= x <= hi:
            total += term
            if x < a:
                below += term
            if x > a:
                above += term
            if term <= limit:
                extreme += term
            if lp < floor_ and ((direction < 0 and x < a) or (direction > 0 and x > a)):
                break
            # next term by the exact ratio
            if direction < 0:
                if x == lo:
                    break
                r = mp.mpf(x) * (N - m1 - n1 + x) / ((m1 - x + 1) * (n1 - x + 1))
            else:
                if x == hi:
                    break
                r = mp.mpf(m1 - x) * (n1 - x) / ((x + 1) * (N - m1 - n1 + x + 1))
            term *= r
            lp += mp.log(r)
            x += direction
    p = min(mp.mpf(1), extreme / total)
    mid = min(mp.mpf(1), 2 * min(below / total + p_a / total / 2, above / total + p_a / total / 2))
    return (p, mid)


def mcnemar(b, c):
    n, k = b + c, min(b, c)
    if n == 0 or 2 * k >= n:
        return mp.mpf(1)
    # P(X <= k) for X ~ Bin(n, 1/2): the exact terms from k downward until
    # they no longer matter at 50 digits.
    term = mp.exp(lnC(n, k) - n * mp.log(2))
    tail = mp.mpf(0)
    i = k
    while i >= 0:
        tail += term
        if term < tail * mp.mpf('1e-60'):
            break
        term *= mp.mpf(i) / (n - i + 1)
        i -= 1
    return min(mp.mpf(1), 2 * tail)


def rows(A, B, C, D):
    A, B, C, D = (mp.mpf(v) for v in (A, B, C, D))
    n1, n0, m1, m0 = A + C, B + D, A + B, C + D
    N = n1 + n0
    delta = A * D - B * C
    margin_zero = n1 == 0 or n0 == 0 or m1 == 0 or m0 == 0
    out = [wilson(A, n1), wilson(D, n0), wilson(A, m1), wilson(D, m0), wilson(A + D, N), wilson(n1, N)]
    h = mp.mpf('0.5') if 0 in (A, B, C, D) else 0
    a, b, c, d = A + h, B + h, C + h, D + h
    ratios = [
        log_interval((a / (a + c)) / (b / (b + d)), 1 / a - 1 / (a + c) + 1 / b - 1 / (b + d)),
        log_interval((c / (a + c)) / (d / (b + d)), 1 / c - 1 / (a + c) + 1 / d - 1 / (b + d)),
        log_interval(a * d / (b * c), 1 / a + 1 / b + 1 / c + 1 / d),
        log_interval((a / (a + b)) / (c / (c + d)), 1 / a - 1 / (a + b) + 1 / c - 1 / (c + d)),
    ]
    out += [(NAN, NAN, NAN)] * 4 if margin_zero else ratios
    den = m1 * n0 + m0 * n1
    if den == 0:
        out.append((NAN, NAN, NAN))
    else:
        k = 2 * delta / den
        if margin_zero:
            out.append((k, NAN, NAN))
        else:
            pA, pB, pC, pD = A / N, B / N, C / N, D / N
            r1, r2, c1, c2 = m1 / N, m0 / N, n1 / N, n0 / N
            pe = r1 * c1 + r2 * c2
            var = (pA * (1 - (r1 + c1) * (1 - k))**2 + pD * (1 - (r2 + c2) * (1 - k))**2
                   + (1 - k)**2 * (pB * (c1 + r2)**2 + pC * (c2 + r1)**2)
                   - (k - pe * (1 - k))**2) / (N * (1 - pe)**2)
            half = Z * mp.sqrt(max(var, 0))
            out.append((k, max(-1, k - half), min(1, k + half)))
    out.append((NAN if n1 == 0 or n0 == 0 else delta / (n1 * n0), NAN, NAN))
    out.append((NAN if 2 * A + B + C == 0 else 2 * A / (2 * A + B + C), NAN, NAN))
    out.append((NAN if margin_zero else delta / mp.sqrt(m1 * m0 * n1 * n0), NAN, NAN))
    whole = all(v == int(v) for v in (A, B, C, D))
    if whole and N <= 2147483647 and N > 0:
        p, mid = fisher(int(A), int(B), int(C), int(D))
        out += [(p, NAN, NAN), (mid, NAN, NAN), (mcnemar(int(B), int(C)), NAN, NAN)]
    else:
        out += [(NAN, NAN, NAN)] * 3
    return out


def literal(v):
    if v is None:
        return "kNaN"
    # Below the normal double range a probability is 0 to the program too.
    if abs(v) < mp.mpf('1e-300'):
        return "0"
    return mp.nstr(v, 20, min_fixed=-30, max_fixed=30)


def main():
    print("// Generated by tests/engine/reference/intervals_reference.py (mpmath, 50 digits);")
    print("// do not edit. {name, A, B, C, D, {{estimate, lower, upper} x 17}}")
    for name, A, B, C, D in TABLES:
        values = rows(A, B, C, D)
        cells = ", ".join("{%s, %s, %s}" % tuple(literal(x) for x in row) for row in values)
        print('{"%s", %r, %r, %r, %r, {%s}},' % (name.replace('.', '_'), A, B, C, D, cells))
        sys.stderr.write("%s done\n" % name)


if __name__ == "__main__":
    main()
