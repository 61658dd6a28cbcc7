#!/usr/bin/env python3
"""Reference values for the interval section, computed independently of the
program with mpmath at 50 significant digits: exact binomial coefficients
through log-gamma, the Wilson, Clopper-Pearson, log-ratio, kappa, Newcombe
and Yates formulas written out from their definitions, and the conditional
maximum-likelihood odds ratio and its exact and mid-p limits solved on the
noncentral hypergeometric law summed term by term, and the predictive values
at a given prevalence by Bayes' theorem with the logit intervals of Mercaldo,
Lau and Zhou. Writes IntervalReference.inc beside the engine tests:

    python3 tests/engine/reference/intervals_reference.py > tests/engine/IntervalReference.inc

Each table is given at the levels 90, 95 and 99 % with both proportion
methods, at the study's own prevalence; a few also at given prevalences (their
records hold the predictive values at prevalence only). The file holds one
QUORVANE_REFERENCE_TABLE line per table and one QUORVANE_REFERENCE_ROW line
per table and row key: (estimate, lower, upper); NaN marks "n/a" or no value,
and kUnchecked a value this script does not work out (the conditional odds
ratio of tables with N above 1e7, where the law has too many terms to sum at
50 digits in reasonable time).

A new row needs only its own records, appended:

    python3 tests/engine/reference/intervals_reference.py --rows KEY[,KEY...] >> tests/engine/IntervalReference.inc
"""
import functools
import sys

import mpmath as mp

mp.mp.dps = 50
LEVELS = (900, 950, 990)
METHODS = ("wilson", "clopper-pearson")
Z = None  # the level's normal point, set per level
HALF_ALPHA = None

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
    # The measures of risk: a risk difference of exactly 0, and a strong
    # association (odds ratios far above 1e4, where a loosely solved
    # conditional estimate goes astray).
    ("rd_zero_4_8_6_12", 4, 8, 6, 12),
    ("extreme_500_2_3_800", 500, 2, 3, 800),
    ("extreme_1000_1_1_1000", 1000, 1, 1, 1000),
    ("one_cell_1_40_30_2", 1, 40, 30, 2),
    # Tables where R's fisher.test, solving loosely, reports a limit of 0 or
    # one capped at 16384 (here the exact limits are 3.23e-6 and 10862).
    ("tiny_lower_limit_1_226_758_22", 1, 226, 758, 22),
    ("large_upper_limit_562_51_2_235", 562, 51, 2, 235),
    # Lopsided: chance agreement within 2e-8 of 1, where the textbook form of
    # kappa's variance loses every digit.
    ("lopsided_0_1_1_123429959", 0, 1, 1, 123429959),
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


@functools.lru_cache(maxsize=None)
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


def binomial_tail(x, n, p, upward):
    """P(X >= x) (upward) or P(X <= x) for X ~ Bin(n, p): the terms from x
    outward by the exact ratio of neighbours until they no longer matter at 50
    digits."""
    term = mp.exp(lnC(n, x) + x * mp.log(p) + (n - x) * mp.log1p(-p))
    odds = p / (1 - p)
    total = mp.mpf(0)
    k = x
    while 0 <= k <= n:
        total += term
        if term < total * mp.mpf('1e-60') and (k - n * p > 0) == upward:
            break
        if upward:
            term *= (n - k) * odds / (k + 1)
            k += 1
        else:
            term *= k / ((n - k + 1) * odds)
            k -= 1
    return total


def clopper_pearson(x, n):
    """The exact limits: P(X >= x; p) = alpha/2 below, P(X <= x; p) = alpha/2
    above, each solved by Newton's method with the beta density as the
    derivative (bracketed, to 1e-45), from the binomial tails summed term by
    term."""
    if n == 0:
        return (NAN, NAN, NAN)
    if x != int(x) or n != int(n):
        return (mp.mpf(x) / n, NAN, NAN)
    x, n = int(x), int(n)
    if n > 10 ** 7:
        return (mp.mpf(x) / n, UNCHECKED, UNCHECKED)

    def solve(upward):
        # The tail rises with p for P(X >= x), falls for P(X <= x); the
        # derivative of either is +- the Beta(x, n - x + 1) or Beta(x + 1, n - x) density.
        a, b = (x, n - x + 1) if upward else (x + 1, n - x)
        lnB = mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b)

        def f(p):
            return binomial_tail(x, n, p, upward) - HALF_ALPHA

        def slope(p):
            d = mp.exp((a - 1) * mp.log(p) + (b - 1) * mp.log1p(-p) - lnB)
            return d if upward else -d

        lo, hi = mp.mpf(0), mp.mpf(1)
        # A start from the normal approximation.
        phat = mp.mpf(x) / n
        sd = mp.sqrt(max(phat * (1 - phat), mp.mpf(1) / n) / n)
        p = phat - Z * sd if upward else phat + Z * sd
        p = min(max(p, mp.mpf(1) / (100 * n)), 1 - mp.mpf(1) / (100 * n))
        for _ in range(200):
            v = f(p)
            if (v > 0) == upward:
                hi = p
            else:
                lo = p
            step = v / slope(p)
            q = p - step
            if not lo < q < hi:
                q = (lo + hi) / 2
            if abs(q - p) <= mp.mpf(10) ** -45 * p:
                return q
            p = q
        raise RuntimeError("Clopper-Pearson limit did not converge")

    lower = mp.mpf(0) if x == 0 else solve(True)
    upper = mp.mpf(1) if x == n else solve(False)
    return (mp.mpf(x) / n, lower, upper)


def bisect(f, lo, hi):
    """The root of f in [lo, hi], where f changes sign: the Illinois method,
    with a bisection step whenever it gains too little, to 1e-40 relative."""
    flo, fhi = f(lo), f(hi)
    if flo == 0:
        return lo
    if fhi == 0:
        return hi
    assert (flo < 0) != (fhi < 0), "no sign change"
    side = 0
    for i in range(3000):
        width = hi - lo
        if width <= mp.mpf(10) ** -40 * max(abs(lo), abs(hi)):
            break
        if i % 4 == 3:
            x = (lo + hi) / 2
        else:
            x = hi - fhi * (hi - lo) / (fhi - flo)
            if not lo < x < hi:
                x = (lo + hi) / 2
        fx = f(x)
        if fx == 0:
            return x
        if (fx < 0) == (fhi < 0):
            hi, fhi = x, fx
            if side == -1:
                flo /= 2
            side = -1
        else:
            lo, flo = x, fx
            if side == 1:
                fhi /= 2
            side = 1
    return (lo + hi) / 2


def newcombe(A, B, C, D):
    m1, m0 = A + B, C + D
    if m1 == 0 or m0 == 0:
        return (NAN, NAN, NAN)
    p1, l1, u1 = wilson(A, m1)
    p2, l2, u2 = wilson(C, m0)
    rd = p1 - p2
    return (rd, rd - mp.sqrt((p1 - l1) ** 2 + (u2 - p2) ** 2), rd + mp.sqrt((u1 - p1) ** 2 + (p2 - l2) ** 2))


def yates(A, B, C, D):
    E = [(A + B) * (A + C), (A + B) * (B + D), (C + D) * (A + C), (C + D) * (B + D)]
    N = A + B + C + D
    if any(e == 0 for e in E):
        return (NAN, NAN)
    E = [e / N for e in E]
    O = [A, B, C, D]
    stat = mp.mpf(0)
    for o, e in zip(O, E):
        dev = abs(o - e)
        stat += (dev - min(mp.mpf('0.5'), dev)) ** 2 / e
    return (stat, mp.erfc(mp.sqrt(stat / 2)))


@functools.lru_cache(maxsize=None)
def fisher_one_sided(a, b, c, d):
    """P(X <= a) and P(X >= a) of the hypergeometric law, every term summed."""
    N, m1, n1 = a + b + c + d, a + b, a + c
    lo, hi = max(0, m1 + n1 - N), min(m1, n1)
    terms = noncentral_terms(a, b, c, d)
    total = mp.fsum(mp.exp(t) for _, t in terms)
    less = mp.fsum(mp.exp(t) for x, t in terms if x <= a)
    greater = mp.fsum(mp.exp(t) for x, t in terms if x >= a)
    return (less / total, greater / total)


_TERMS = {}


def noncentral_terms(a, b, c, d, theta=0):
    """(x, ln h(x) - ln h(a)) for every x of A's support whose term of the law
    at ln psi = theta, h(x) psi^x with h(x) = C(m1, x) C(N-m1, n1-x), is within
    e^-250 of the term at a or of the largest."""
    key = (a, b, c, d, theta)
    if key in _TERMS:
        return _TERMS[key]
    N, m1, n1 = a + b + c + d, a + b, a + c
    lo, hi = max(0, m1 + n1 - N), min(m1, n1)

    def lh(x):
        return lnC(m1, x) + lnC(N - m1, n1 - x)

    base = lh(a)
    out = []
    # Outward from a on both sides; the terms are log-concave, so once they
    # fall 250 below both the term at a and the largest seen (1e-108: nothing
    # at 50 digits) they only fall further.
    for step in (1, -1):
        x = a if step == 1 else a - 1
        best = 0
        while lo <= x <= hi:
            v = lh(x) - base
            tilted = v + (x - a) * theta
            best = max(best, tilted)
            out.append((x, v))
            if tilted < best - 250 and tilted < -250:
                break
            x += step
    out.sort()
    _TERMS[key] = out
    return out


def noncentral_moments(terms, theta):
    """Total weight, mean and variance of the noncentral law at ln psi = theta,
    and the weights, relative to the largest."""
    logs = [(x, t + x * theta) for x, t in terms]
    top = max(v for _, v in logs)
    w = [(x, mp.exp(v - top)) for x, v in logs]
    total = mp.fsum(v for _, v in w)
    mean = mp.fsum(x * v for x, v in w) / total
    var = mp.fsum((x - mean) ** 2 * v for x, v in w) / total
    return total, mean, var, w


_COR = {}


def conditional_or(a, b, c, d):
    """The conditional MLE and its exact and mid-p limits: (estimate, lower,
    upper, mid lower, mid upper)."""
    key = (a, b, c, d, HALF_ALPHA)
    if key not in _COR:
        _COR[key] = solve_conditional_or(a, b, c, d)
    return _COR[key]


def solve_conditional_or(a, b, c, d):
    N, m1, n1 = a + b + c + d, a + b, a + c
    lo, hi = max(0, m1 + n1 - N), min(m1, n1)
    if lo == hi:
        return (NAN,) * 5
    h = lambda v: mp.mpf(v) + mp.mpf('0.5')
    theta0 = mp.log(h(a) * h(d) / (h(b) * h(c)))
    # The terms that matter near the estimate: the law tilted to the
    # empirical log odds ratio. Far from independence the central terms are
    # thousands of standard deviations away and weigh nothing there.
    terms = list(noncentral_terms(a, b, c, d, theta0))

    def lh(x):
        return lnC(m1, x) + lnC(N - m1, n1 - x) - lnC(m1, a) - lnC(N - m1, n1 - a)

    def widen(theta):
        """Extend the window until its ends weigh less than e^-250 of the
        largest term of the law at theta (or are the ends of the support)."""
        top = max(t + x * theta for x, t in terms)
        while terms[0][0] > lo and terms[0][1] + terms[0][0] * theta > top - 250:
            x = terms[0][0] - 1
            terms.insert(0, (x, lh(x)))
            top = max(top, terms[0][1] + x * theta)
        while terms[-1][0] < hi and terms[-1][1] + terms[-1][0] * theta > top - 250:
            x = terms[-1][0] + 1
            terms.append((x, lh(x)))
            top = max(top, terms[-1][1] + x * theta)

    def sums(theta):
        """Over the law at ln psi = theta: total weight, E[X], Var X, and for
        x > a, x = a and x < a the weight and the sum of x times the weight."""
        widen(theta)
        logs = [(x, t + x * theta) for x, t in terms]
        top = max(v for _, v in logs)
        total = first = second = mp.mpf(0)
        parts = {1: [mp.mpf(0), mp.mpf(0)], 0: [mp.mpf(0), mp.mpf(0)], -1: [mp.mpf(0), mp.mpf(0)]}
        for x, v in logs:
            w = mp.exp(v - top)
            total += w
            first += x * w
            second += x * x * w
            part = parts[(x > a) - (x < a)]
            part[0] += w
            part[1] += x * w
        mean = first / total
        return total, mean, second / total - mean * mean, parts

    def newton(g, start, increasing):
        """The root of g (which returns its value and slope) from `start`, by
        Newton's method kept inside the bracket the signs give, to 1e-40."""
        lo_t, hi_t = -mp.inf, mp.inf
        theta = start
        for _ in range(500):
            value, slope = g(theta)
            if value == 0:
                return theta
            if (value < 0) == increasing:
                lo_t = theta
            else:
                hi_t = theta
            step = -value / slope if slope != 0 else (1 if (value < 0) == increasing else -1)
            step = max(min(step, 2), -2)
            nxt = theta + step
            if not lo_t < nxt < hi_t:
                nxt = (lo_t + hi_t) / 2 if mp.isfinite(lo_t) and mp.isfinite(hi_t) else theta + step / 2
            if abs(nxt - theta) <= mp.mpf(10) ** -40 * max(1, abs(theta)):
                return nxt
            theta = nxt
        raise RuntimeError("conditional odds ratio did not converge")

    def mean_gap(theta):
        _, mean, var, _ = sums(theta)
        return mean - a, var

    def tail(kind):
        # ln P(S) - ln(alpha/2) and its slope E[X | S] - E[X]; S is x >= a,
        # x <= a, or the mid-p tails with half the weight at a.
        def g(theta):
            total, mean, _, parts = sums(theta)
            share = 1 if kind in ('ge', 'le') else mp.mpf('0.5')
            side = parts[1] if kind in ('ge', 'mid_gt') else parts[-1]
            p = side[0] + share * parts[0][0]
            px = side[1] + share * parts[0][1]
            return mp.log(p / total) - mp.log(HALF_ALPHA), px / p - mean
        return g

    est = lower = upper = mlo = mup = None
    if a == lo:
        est, lower, mlo = mp.mpf(0), mp.mpf(0), mp.mpf(0)
        centre = theta0
    elif a == hi:
        est, upper, mup = mp.inf, mp.inf, mp.inf
        centre = theta0
    else:
        centre = newton(mean_gap, theta0, True)
        est = mp.exp(centre)
    if lower is None:
        lower = mp.exp(newton(tail('ge'), centre, True))
        mlo = mp.exp(newton(tail('mid_gt'), centre, True))
    if upper is None:
        upper = mp.exp(newton(tail('le'), centre, False))
        mup = mp.exp(newton(tail('mid_lt'), centre, False))
    return (est, lower, upper, mlo, mup)


UNCHECKED = "unchecked"

# The rows rows() works out, in its order.
KEYS = ["sensitivity", "specificity", "ppv", "npv", "accuracy", "prevalence", "lr_pos", "lr_neg", "dor", "rr",
        "kappa", "youden_j", "f1", "mcc", "fisher_p", "fisher_midp", "mcnemar_p", "risk_difference", "nnt",
        "attributable_fraction", "yates_chi_square", "yates_p", "fisher_p_greater", "fisher_p_less",
        "odds_ratio_cmle", "odds_ratio_midp"]
PREVALENCE_KEYS = ["ppv_at_prevalence", "npv_at_prevalence", "post_test_negative"]

# Tables at given prevalences (in hundredths of a per cent), at 95 % only:
# the predictive values at prevalence do not depend on the proportion method.
PREVALENCE_TABLES = [
    ("typical_10_5_3_12", 10, 5, 3, 12, (1, 100, 3750, 9999)),
    ("case_control_48_13_2_37", 48, 13, 2, 37, (50, 1000)),
    ("zero_a_0_5_3_12", 0, 5, 3, 12, (100,)),
    ("zero_b_10_0_3_12", 10, 0, 3, 12, (100,)),
    ("zero_c_30_10_0_60", 30, 10, 0, 60, (100,)),
    ("zero_d_10_5_3_0", 10, 5, 3, 0, (100,)),
    ("perfect_50_0_0_50", 50, 0, 0, 50, (100, 9000)),
    ("useless_0_0_27_11", 0, 0, 27, 11, (100,)),
    ("zero_margin_0_5_0_5", 0, 5, 0, 5, (100,)),
    ("fractional_2.5_1_1_3", 2.5, 1, 1, 3, (2000,)),
    ("million_1e6", 1000000, 400000, 350000, 900000, (1, 9999)),
]


def at_prevalence(A, B, C, D, hundredths):
    """PPV and NPV at a prevalence p (the table's own (A+C)/N when
    `hundredths` is 0) by Bayes' theorem from Se = A/(A+C) and Sp = D/(B+D),
    and 1 - NPV, with Mercaldo, Lau and Zhou's logit intervals: Var(logit PPV)
    = (1-Se)/(Se n1) + Sp/((1-Sp) n0), Var(logit NPV) = Se/((1-Se) n1) +
    (1-Sp)/(Sp n0); with a count of 0 their adjusted form, Se and Sp as
    (x + z^2/2)/(n + z^2) of n + z^2, and an estimate of 0 or 1 its own limit."""
    A, B, C, D = (mp.mpf(v) for v in (A, B, C, D))
    n1, n0 = A + C, B + D
    if n1 == 0 or n0 == 0:
        return {k: (NAN, NAN, NAN) for k in PREVALENCE_KEYS}
    p = n1 / (n1 + n0) if hundredths == 0 else mp.mpf(hundredths) / 10000
    se, sp = A / n1, D / n0
    adjusted = 0 in (A, B, C, D)
    if adjusted:
        k = Z ** 2 / 2
        ase, asp, an1, an0 = (A + k) / (n1 + 2 * k), (D + k) / (n0 + 2 * k), n1 + 2 * k, n0 + 2 * k
    else:
        ase, asp, an1, an0 = se, sp, n1, n0
    expit = lambda x: 1 / (1 + mp.exp(-x))

    def value(num, den):
        return NAN if den == 0 else num / den

    ppv = value(se * p, se * p + (1 - sp) * (1 - p))
    npv = value(sp * (1 - p), sp * (1 - p) + (1 - se) * p)
    neg = value((1 - se) * p, sp * (1 - p) + (1 - se) * p)
    lp = mp.log(ase * p / ((1 - asp) * (1 - p)))
    hp = Z * mp.sqrt((1 - ase) / (ase * an1) + asp / ((1 - asp) * an0))
    ln = mp.log(asp * (1 - p) / ((1 - ase) * p))
    hn = Z * mp.sqrt(ase / ((1 - ase) * an1) + (1 - asp) / (asp * an0))

    def interval(est, logit, half):
        if est is NAN:
            return (NAN, NAN, NAN)
        return (est, min(est, expit(logit - half)), max(est, expit(logit + half)))

    return {"ppv_at_prevalence": interval(ppv, lp, hp), "npv_at_prevalence": interval(npv, ln, hn),
            "post_test_negative": interval(neg, -ln, hn)}


def keyed_rows(A, B, C, D, method, wanted):
    """The rows named in `wanted`, by key."""
    out = {}
    if any(k in KEYS for k in wanted):
        out.update(zip(KEYS, rows(A, B, C, D, method)))
    out.update(at_prevalence(A, B, C, D, 0))
    return {k: out[k] for k in wanted}


def rows(A, B, C, D, method):
    A, B, C, D = (mp.mpf(v) for v in (A, B, C, D))
    n1, n0, m1, m0 = A + C, B + D, A + B, C + D
    N = n1 + n0
    delta = A * D - B * C
    margin_zero = n1 == 0 or n0 == 0 or m1 == 0 or m0 == 0
    proportion = wilson if method == "wilson" else clopper_pearson
    out = [proportion(A, n1), proportion(D, n0), proportion(A, m1), proportion(D, m0), proportion(A + D, N),
           proportion(n1, N)]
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
    exact = whole and N <= 2147483647 and N > 0
    if exact:
        p, mid = fisher(int(A), int(B), int(C), int(D))
        out += [(p, NAN, NAN), (mid, NAN, NAN), (mcnemar(int(B), int(C)), NAN, NAN)]
    else:
        out += [(NAN, NAN, NAN)] * 3
    # Risk difference, NNT, attributable fraction.
    rd = newcombe(A, B, C, D)
    out.append(rd)
    if rd[0] is NAN:
        out += [(NAN, NAN, NAN)] * 2
    else:
        inv = lambda v: mp.inf if v == 0 else 1 / v
        out.append((inv(rd[0]), inv(rd[2]), inv(rd[1])))
        if margin_zero:
            out.append((NAN, NAN, NAN))
        else:
            rr = ratios[3]
            out.append(tuple((v - 1) / v for v in rr))
    y, yp = yates(A, B, C, D)
    out += [(y, NAN, NAN), (yp, NAN, NAN)]
    if exact:
        less, greater = fisher_one_sided(int(A), int(B), int(C), int(D)) if N <= 10 ** 7 else (UNCHECKED, UNCHECKED)
        out += [(greater, NAN, NAN), (less, NAN, NAN)]
        if N <= 10 ** 7:
            est, lower, upper, mlo, mup = conditional_or(int(A), int(B), int(C), int(D))
            out += [(est, lower, upper), (est, mlo, mup)]
        else:
            out += [(UNCHECKED,) * 3] * 2
    else:
        out += [(NAN, NAN, NAN)] * 4
    return out


def literal(v):
    if v is None:
        return "kNaN"
    if v is UNCHECKED:
        return "kUnchecked"
    if v == mp.inf:
        return "kInf"
    # Below the normal double range a probability is 0 to the program too.
    if abs(v) < mp.mpf('1e-300'):
        return "0"
    return mp.nstr(v, 20, min_fixed=-30, max_fixed=30)


def set_level(level):
    global Z, HALF_ALPHA
    HALF_ALPHA = (1 - mp.mpf(level) / 1000) / 2
    Z = mp.sqrt(2) * mp.erfinv(mp.mpf(level) / 1000)


def table_line(name, A, B, C, D, level, cp, prevalence):
    return 'QUORVANE_REFERENCE_TABLE("%s", %r, %r, %r, %r, %d, %s, %d)' % (
        name, A, B, C, D, level, "true" if cp else "false", prevalence)


def row_line(name, key, values):
    return 'QUORVANE_REFERENCE_ROW("%s", "%s", %s)' % (name, key, ", ".join(literal(x) for x in values))


def main():
    args = sys.argv[1:]
    wanted = KEYS + PREVALENCE_KEYS
    rows_only = False
    if args[:1] == ["--rows"]:
        wanted, rows_only, args = args[1].split(","), True, args[2:]
    only = set(args)
    if not rows_only:
        print("// Generated by tests/engine/reference/intervals_reference.py (mpmath, 50 digits); do not")
        print("// edit. QUORVANE_REFERENCE_TABLE(name, A, B, C, D, level in tenths of a per cent,")
        print("// Clopper-Pearson, prevalence in hundredths of a per cent or 0 for the study's);")
        print("// QUORVANE_REFERENCE_ROW(table, row key, estimate, lower, upper).")
    for name, A, B, C, D in TABLES:
        if only and name not in only:
            continue
        for level in LEVELS:
            set_level(level)
            for method in METHODS:
                table = "%s_%d_%s" % (name.replace('.', '_'), level, method.replace('-', '_'))
                if not rows_only:
                    print(table_line(table, A, B, C, D, level, method != "wilson", 0))
                for key, values in keyed_rows(A, B, C, D, method, wanted).items():
                    print(row_line(table, key, values))
                sys.stdout.flush()
            sys.stderr.write("%s %d done\n" % (name, level))
    set_level(950)
    for name, A, B, C, D, prevalences in PREVALENCE_TABLES:
        if only and name not in only:
            continue
        for hundredths in prevalences:
            table = "%s_at_%d" % (name.replace('.', '_'), hundredths)
            if not rows_only:
                print(table_line(table, A, B, C, D, 950, False, hundredths))
            for key, values in at_prevalence(A, B, C, D, hundredths).items():
                if key in wanted:
                    print(row_line(table, key, values))


if __name__ == "__main__":
    main()
