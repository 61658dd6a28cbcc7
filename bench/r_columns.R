# The batch benchmark's comparison in R: the columns a typical vectorised
# script writes, for the same tables as quorvane-cli --batch --columns.
#
#     Rscript bench/r_columns.R tables.csv > results.csv
#
# Reads a CSV with the columns id, A, B, C, D and writes id, the counts, the
# Pearson chi-square and its upper tail (one degree of freedom, pchisq),
# Cohen's kappa, and sensitivity and specificity with their 95 % Wilson score
# limits. Base R (Debian's r-base-core), written as a typical script writes
# it: write.csv with its default 15 significant digits (fewer than the 17 a
# double needs to read back exactly, and cheaper).

args <- commandArgs(trailingOnly = TRUE)
t <- read.csv(args[1], colClasses = c("character", "numeric", "numeric", "numeric", "numeric"))
A <- t$A; B <- t$B; C <- t$C; D <- t$D
z <- 1.959963984540054
wilson <- function(x, n) {
  s <- x + z^2 / 2 + z * sqrt(x * (n - x) / n + z^2 / 4)
  list(lower = x^2 / (n * s), upper = s / (n + z^2))
}
r1 <- A + B; r2 <- C + D; c1 <- A + C; c2 <- B + D; n <- r1 + r2
chi <- n * (A * D - B * C)^2 / (r1 * r2 * c1 * c2)
chance <- (r1 * c1 + r2 * c2) / n^2
sens <- wilson(A, c1)
specif <- wilson(D, c2)
out <- data.frame(id = t$id, A = A, B = B, C = C, D = D,
                  pearson_chi_square = chi,
                  pearson_chi_square_p = pchisq(chi, 1, lower.tail = FALSE),
                  kappa = ((A + D) / n - chance) / (1 - chance),
                  sensitivity = A / c1, sensitivity_lower = sens$lower, sensitivity_upper = sens$upper,
                  specificity = D / c2, specificity_lower = specif$lower, specificity_upper = specif$upper)
write.csv(out, stdout(), row.names = FALSE)
