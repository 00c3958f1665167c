#!/usr/bin/env bash
# status.sh JOBID: the state of a Slurm job as Snakemake's --cluster-status
# wants it (running, success or failed), from scontrol, so that no
# accounting storage is needed. A job that Slurm has already forgotten
# (MinJobAge after its end) counts as success: Snakemake then checks that
# its output files exist and fails the rule if they do not. While the
# controller cannot be reached the job counts as running.
id=${1%%;*}
if ! line=$(scontrol show job -o "$id" 2>&1); then
  case "$line" in
    *"Invalid job id"*) echo success ;;
    *) echo running ;;
  esac
  exit 0
fi
state=${line##*JobState=}
state=${state%% *}
case "$state" in
  PENDING | CONFIGURING | RUNNING | COMPLETING | SUSPENDED | REQUEUED | REQUEUE_HOLD | REQUEUE_FED | RESIZING | SIGNALING | STAGE_OUT | RESV_DEL_HOLD)
    echo running ;;
  COMPLETED) echo success ;;
  *) echo failed ;;
esac
