# The exact odds ratio benchmark's comparison in R: fisher.test over every
# table of a CSV, as a script that wants R's conditional maximum-likelihood
# odds ratio and its exact interval writes it.
#
#     Rscript bench/r_fisher.R tables.csv > results.csv
#
# Reads the columns id, A, B, C, D; writes id, the estimate and the 95 %
# confidence limits fisher.test reports (the same quantities as quorvane-cli
# --exact-or's odds_ratio_cmle, _lower and _upper). Base R (Debian's
# r-base-core).

args <- commandArgs(trailingOnly = TRUE)
t <- read.csv(args[1], colClasses = c("character", "numeric", "numeric", "numeric", "numeric"))
n <- nrow(t)
estimate <- lower <- upper <- numeric(n)
for (i in seq_len(n)) {
  f <- fisher.test(matrix(c(t$A[i], t$C[i], t$B[i], t$D[i]), 2))
  estimate[i] <- f$estimate
  lower[i] <- f$conf.int[1]
  upper[i] <- f$conf.int[2]
}
write.csv(data.frame(id = t$id, odds_ratio_cmle = estimate, odds_ratio_cmle_lower = lower,
                     odds_ratio_cmle_upper = upper),
          stdout(), row.names = FALSE, quote = FALSE)
