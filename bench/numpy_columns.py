#!/usr/bin/python3
"""The batch benchmark's comparison in NumPy: the columns a typical
vectorised script writes, for the same tables as quorvane-cli --batch
--columns.

    /usr/bin/python3 bench/numpy_columns.py tables.csv > results.csv

Reads a CSV with the columns id, A, B, C, D and writes id, the counts, the
Pearson chi-square and its upper tail (one degree of freedom), Cohen's kappa,
and sensitivity and specificity with their 95 % Wilson score limits, as text
that reads back to the same doubles (%.17g). Plain NumPy (Debian's
python3-numpy), double precision; the chi-square tail is erfc(sqrt(x / 2))
with Numerical Recipes' erfc (fractional error below 1.2e-7), as NumPy has no
erfc of its own.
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


def wilson(x, n):
    z2 = Z * Z
    s = x + z2 / 2 + Z * np.sqrt(x * (n - x) / n + z2 / 4)
    return x * x / (n * s), s / (n + z2)


def main():
    ids = np.loadtxt(sys.argv[1], delimiter=",", skiprows=1, usecols=(0,), dtype=str, ndmin=1)
    data = np.loadtxt(sys.argv[1], delimiter=",", skiprows=1, usecols=(1, 2, 3, 4), dtype=np.float64, ndmin=2)
    A, B, C, D = data.T
    with np.errstate(divide="ignore", invalid="ignore"):
        c1, c2, r1, r2 = A + C, B + D, A + B, C + D
        N = r1 + r2
        pearson = N * (A * D - B * C) ** 2 / (r1 * r2 * c1 * c2)
        p = erfc(np.sqrt(pearson / 2))
        chance = (r1 * c1 + r2 * c2) / (N * N)
        kappa = ((A + D) / N - chance) / (1 - chance)
        sens_lo, sens_hi = wilson(A, c1)
        spec_lo, spec_hi = wilson(D, c2)
        columns = [A, B, C, D, pearson, p, kappa, A / c1, sens_lo, sens_hi, D / c2, spec_lo, spec_hi]
    table = np.empty((len(ids), 14), dtype=object)
    table[:, 0] = ids
    for i, c in enumerate(columns):
        table[:, i + 1] = c
    header = "id,A,B,C,D,pearson_chi_square,pearson_chi_square_p,kappa,sensitivity,sensitivity_lower," \
             "sensitivity_upper,specificity,specificity_lower,specificity_upper"
    np.savetxt(sys.stdout, table, fmt=["%s"] + ["%.17g"] * 13, delimiter=",", header=header, comments="")


if __name__ == "__main__":
    main()
