#!/usr/bin/python3
"""The batch benchmark's comparison: the same tables through a vectorised
NumPy script, as a researcher might write one instead of calling
quorvane-cli --batch.

    /usr/bin/python3 bench/numpy_batch.py tables.csv > results.csv

Reads a CSV with the columns id, A, B, C, D and writes, for every table, the
statistics of the two result grids (margins, expected frequencies, the
chi-squares with their probabilities, phi, Yule's Q with its probability,
Jaccard, G-index, Bennett's B, kappa, d' and its r, base rate, IOC, RIOC,
the classification rates, odds, odds ratio and relative risk) and the Wilson
score intervals of the six proportions, as text that reads back to the same
doubles (%.17g). Plain NumPy (Debian's python3-numpy), double precision; the
normal tail is Numerical Recipes' erfc (fractional error below 1.2e-7), as
NumPy has no erfc of its own.
"""

import sys

import numpy as np

Z = 1.959963984540054


def erfc(x):
    z = np.abs(x)
    t = 1.0 / (1.0 + 0.5 * z)
    r = t * np.exp(-z * z - 1.26551223 + t * (1.00002368 + t * (0.37409196 + t * (0.09678418 + t * (
        -0.18628806 + t * (0.27886807 + t * (-1.13520398 + t * (1.48851587 + t * (-0.82215223 + t * 0.17087277)))))))))
    return np.where(x >= 0, r, 2.0 - r)


def chi_square_tail(x):
    # One degree of freedom: P(X > x) = erfc(sqrt(x / 2)).
    return np.where(np.abs(x) <= 1e-4, 1.0, erfc(np.sqrt(np.maximum(x, 0) / 2)))


def inverse_normal(p):
    q = np.where(p < 0.5, p, 1 - p)
    t = np.sqrt(-2 * np.log(q))
    x = t - (2.30753 + 0.27061 * t) / (1 + 0.99229 * t + 0.04481 * t * t)
    return np.where(p < 0.5, -x, x)


def wilson(x, n):
    z2 = Z * Z
    s = x + z2 / 2 + Z * np.sqrt(x * (n - x) / n + z2 / 4)
    return x * x / (n * s), s / (n + z2)


def main():
    data = np.loadtxt(sys.argv[1], delimiter=",", skiprows=1, usecols=(1, 2, 3, 4), dtype=np.float64, ndmin=2)
    A, B, C, D = data.T
    with np.errstate(divide="ignore", invalid="ignore"):
        c1, c2, r1, r2 = A + C, B + D, A + B, C + D
        N = r1 + r2
        eA, eB, eC, eD = r1 * c1 / N, r1 * c2 / N, r2 * c1 / N, r2 * c2 / N
        pearson = (A - eA) ** 2 / eA + (B - eB) ** 2 / eB + (C - eC) ** 2 / eC + (D - eD) ** 2 / eD
        anyzero = (A == 0) | (B == 0) | (C == 0) | (D == 0)
        lr = np.where(anyzero, np.nan,
                      2 * (A * np.log(A / eA) + B * np.log(B / eB) + C * np.log(C / eC) + D * np.log(D / eD)))
        phi = (A * D - B * C) / np.sqrt(r1 * r2 * c1 * c2)
        p, q = r1 / N, c1 / N
        pq = p * q
        phimax = np.where(phi >= 0, np.minimum(p, q) - pq, np.where(p > c2 / N, pq - (p - c2 / N), pq))
        phi_over_max = (A / N - pq) / phimax
        yule = (A * D - B * C) / (A * D + B * C)
        se = (1 - yule ** 2) / 2 * np.sqrt(1 / A + 1 / B + 1 / C + 1 / D)
        yule_p = erfc(np.abs(yule / se) / np.sqrt(2)) / 2
        jaccard = A / (A + B + C)
        g_index = ((A + D) - (B + C)) / N
        kappa = ((A + D) - (eA + eD)) / (N - (eA + eD))
        m = ((1 + B) + (1 + C)) / 2
        bennett = ((1 + A) * (1 + D) - m * m) / ((1 + A + m) * (1 + D + m))
        fa = np.clip(B / (B + D), 1e-12, 0.999999999999)
        hit = np.clip(A / (A + C), 1e-13, 0.9999999999999)
        d_prime = inverse_normal(hit) - inverse_normal(fa)
        base = c1 / N
        est_r = np.sqrt(d_prime ** 2 / (1 / (base * (1 - base)) + d_prime ** 2))
        sel = r1 / N
        chance = (1 - base) * (1 - sel) + base * sel
        accuracy = (A + D) / N
        ioc = accuracy - chance
        rioc = ioc / ((1 - np.abs(sel - base)) - chance) * 100
        sensitivity, specificity = A / c1, D / c2
        sens_q = np.clip((sensitivity - sel) / (1 - sel), 0, None)
        spec_q = np.clip((specificity - (1 - sel)) / sel, 0, None)
        ppv, npv = A / r1, D / r2
        odds1, odds0 = A / B, C / D
        columns = [c1, c2, r1, r2, N, eA, eB, eC, eD, pearson, chi_square_tail(pearson), lr, chi_square_tail(lr),
                   phi, chi_square_tail(phi * phi * N), phi_over_max, yule, yule_p, jaccard, g_index, bennett, kappa,
                   d_prime, est_r, base, ioc * 100, rioc, sensitivity, sens_q, specificity, spec_q, ppv, npv, sel, accuracy,
                   B / (B + D), C / (A + C), odds1, odds0, odds1 / odds0, (A / r1) / (C / r2)]
        for x, n in ((A, c1), (D, c2), (A, r1), (D, r2), (A + D, N), (c1, N)):
            columns.extend(wilson(x, n))
    out = np.column_stack([A, B, C, D] + columns)
    header = "A,B,C,D," + ",".join(f"s{i}" for i in range(len(columns)))
    np.savetxt(sys.stdout, out, fmt="%.17g", delimiter=",", header=header, comments="")


if __name__ == "__main__":
    main()
