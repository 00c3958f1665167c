# The yardstick of bench/summary.sh, run once by hand (R is not a
# dependency of the project): posterior::summarise_draws on the same kept
# draws that gradex-summary summarises.
#   build/summary/gradex-summary --draws-csv scratch/bench-summary/draws.csv scratch/bench-summary/chain?
#   cd scratch/bench-summary && Rscript ../../bench/summary_r.R save     # once: CSV -> draws.rds
#   then time "Rscript ../../bench/summary_r.R" against gradex-summary in interleaved runs
# Needs Debian's r-base-core and r-cran-posterior (1.4).
suppressMessages(library(posterior))
if (identical(commandArgs(TRUE), "save")) {
  saveRDS(as_draws_df(read.csv("draws.csv", check.names = FALSE)), "draws.rds")
} else {
  d <- readRDS("draws.rds")
  s <- summarise_draws(d, default_summary_measures(), default_convergence_measures(), "mcse_mean")
}
