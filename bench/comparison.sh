# Shared by the benchmarks that time quorvane-cli against NumPy and R
# scripts (sourced, with `runs` and `rows` set): installs Debian's
# python3-numpy and r-base-core when missing, makes `work`, a directory
# removed on exit with `rows` random tables in work/tables.csv, and defines
# `medians`, the median wall and CPU time of a command line.

missing=()
/usr/bin/python3 -c 'import numpy' 2>/dev/null || missing+=(python3-numpy)
command -v Rscript >/dev/null 2>&1 || missing+=(r-base-core)
if ((${#missing[@]})); then
  sudo=$([[ $(id -u) == 0 ]] || echo sudo)
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The files live in RAM when the machine has /dev/shm: the figure is then the
# front end's, not the (virtual) disk's write-back.
if [[ -d /dev/shm && -w /dev/shm ]]; then work=$(mktemp -d -p /dev/shm); else work=$(mktemp -d); fi
trap 'rm -rf "$work"' EXIT
bash bench/make_tables.sh "$rows" > "$work/tables.csv"

# Wall and CPU (user + system, in ms) of one command line.
timed() {
  /usr/bin/time -f '%e %U %S' bash -c "$1" 2>&1 >/dev/null | tail -1 |
    awk '{ printf "%d %d\n", $1 * 1000, ($2 + $3) * 1000 }'
}
medians() {  # command: the median wall and median CPU of `runs` runs, in ms
  local walls=() cpus=()
  for ((i = 0; i < runs; i++)); do
    read -r w c < <(timed "$1")
    walls+=("$w")
    cpus+=("$c")
  done
  local mid=$(((runs + 1) / 2))
  echo "$(printf '%s\n' "${walls[@]}" | sort -n | sed -n "${mid}p") $(printf '%s\n' "${cpus[@]}" | sort -n | sed -n "${mid}p")"
}
