#!/usr/bin/env bash
# Starts a single-node Slurm cluster on this machine (Debian's slurm-wlm and
# munge, configured for this host alone, no accounting storage) and runs a
# study through the Slurm profile, workflow/profiles/slurm, then stops the
# daemons again.
#
#   bash workflow/slurm/local-cluster.sh [STUDY.yaml [JOBS]]
#
# Default: the tiny study of the tests (tests/workflow/tiny-study.yaml) and
# at most 4 jobs at a time. Runs as root: it installs slurm-wlm and munge
# when they are missing, creates /run/munge, and starts munged as the user
# munge and slurmctld and slurmd as root. Everything else (configuration,
# state, logs, the study's results) goes to scratch/slurm. When a daemon
# cannot start, the script says which and why and exits with status 1.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
study=$(realpath "${1:-tests/workflow/tiny-study.yaml}")
jobs=${2:-4}
say() { echo "local-cluster: $*" >&2; }
fail() { say "$*"; exit 1; }

[ "$(id -u)" -eq 0 ] || fail "must run as root (it starts munged, slurmctld and slurmd)"
missing=()
for p in slurm-wlm munge snakemake; do
  dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" > /dev/null
fi

say "building the programs in build/"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j "$(nproc)" > /dev/null

state=$root/scratch/slurm
rm -rf "$state"
mkdir -p "$state/ctld" "$state/d" "$state/run"
host=$(hostname -s)
cpus=$(nproc)
mem=$(awk '/^MemTotal:/ { printf "%d", $2 / 1024 * 0.9 }' /proc/meminfo)

# munge: the key, and its run folder owned by munge, which the daemon needs.
if [ ! -s /etc/munge/munge.key ]; then
  mkdir -p /etc/munge
  dd if=/dev/urandom of=/etc/munge/munge.key bs=1 count=1024 status=none
fi
chown munge:munge /etc/munge /etc/munge/munge.key
chmod 0700 /etc/munge
chmod 0400 /etc/munge/munge.key
mkdir -p /run/munge /var/lib/munge /var/log/munge
chown munge:munge /run/munge /var/lib/munge /var/log/munge
chmod 0755 /run/munge

started_munge=0
daemons=()
stop() {
  for pid in "${daemons[@]}"; do
    kill "$pid" 2> /dev/null || true
  done
  if [ "$started_munge" -eq 1 ] && [ -s /run/munge/munged.pid ]; then
    kill "$(cat /run/munge/munged.pid)" 2> /dev/null || true
  fi
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
if ! munge -n 2> /dev/null | unmunge > /dev/null 2>&1; then
  runuser -u munge -- /usr/sbin/munged --force > "$state/munged.out" 2>&1 ||
    fail "munged did not start: $(tail -q -n 3 "$state/munged.out" /var/log/munge/munged.log 2> /dev/null | tr '\n' ' ')"
  started_munge=1
  munge -n | unmunge > /dev/null 2>&1 || fail "munged runs but a credential does not round-trip"
fi

cat > "$state/slurm.conf" << EOF
ClusterName=gradex-local
SlurmctldHost=$host
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
MpiDefault=none
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core_Memory
ReturnToService=2
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
# Finished jobs stay visible to scontrol (the profile's status.sh) for an hour.
MinJobAge=3600
StateSaveLocation=$state/ctld
SlurmdSpoolDir=$state/d
SlurmctldPidFile=$state/run/slurmctld.pid
SlurmdPidFile=$state/run/slurmd.pid
SlurmctldLogFile=$state/slurmctld.log
SlurmdLogFile=$state/slurmd.log
NodeName=$host CPUs=$cpus RealMemory=$mem State=UNKNOWN
PartitionName=local Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$state/slurm.conf


# Both daemons in the foreground (-D) as children of this script, so that
# it knows their process ids, sees at once when one dies, and stops them.
started() {  # started NAME PID: the daemon is still alive after two seconds
  sleep 2
  kill -0 "$2" 2> /dev/null ||
    fail "$1 did not start: $(tail -q -n 3 "$state/$1.out" "$state/$1.log" 2> /dev/null | tr '\n' ' ')"
}
slurmctld -D -f "$SLURM_CONF" > "$state/slurmctld.out" 2>&1 &
daemons+=($!)
started slurmctld "$!"
slurmd -D -f "$SLURM_CONF" > "$state/slurmd.out" 2>&1 &
daemons+=($!)
started slurmd "$!"

# The node must register and be idle before jobs can run: at most a minute.
deadline=$(($(date +%s) + 60))
node=""
while [ "$(date +%s)" -lt "$deadline" ]; do
  for i in 0 1; do
    kill -0 "${daemons[$i]}" 2> /dev/null || fail "$([ "$i" -eq 0 ] && echo slurmctld || echo slurmd) stopped: $(tail -q -n 3 "$state/slurmctld.log" "$state/slurmd.log" 2> /dev/null | tr '\n' ' ')"
  done
  node=$(timeout 5 sinfo -h -N -o '%T' 2> /dev/null | head -n 1 || true)
  [ "$node" = idle ] && break
  sleep 1
done
[ "$node" = idle ] ||
  fail "the node did not become idle within a minute (state '${node:-unknown}'): $(tail -q -n 3 "$state/slurmd.log" "$state/slurmctld.log" 2> /dev/null | tr '\n' ' ')"
say "Slurm $(sinfo -V | cut -d' ' -f2) runs: node $host, $cpus CPUs, $mem MB"

work=$state/study
mkdir -p "$work"
start=$(date +%s)
snakemake --profile "$root/workflow/profiles/slurm" study --directory "$work" --jobs "$jobs" \
  --config "build=$root/build" "study=$study" ||
  fail "the study failed under Slurm (job logs in $work/logs/slurm)"
end=$(date +%s)
table=$(ls "$work"/results/*/study.csv)
cat "$table"
say "study ran through Slurm in $((end - start)) s: $table"
