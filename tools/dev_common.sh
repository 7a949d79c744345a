# shellcheck shell=bash
# What tools/dev.sh and tools/coverage.sh share; sourced by both.

# The Debian packages the build and the tests need.
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libarchive-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev lld
  python3 zip unzip p7zip-full xvfb xauth x11-utils x11-apps libxtst6
)

# Installs those of the packages above, and of the packages named, that are
# not installed yet (with sudo as a normal user).
install_missing() {
  local missing=()
  for package in "${packages[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The tests that make the long runs with kept references: one line a test
# program, "PROGRAM --gtest_filter=TEST:TEST...", from the references'
# `program` and `test` lines.
reference_test_commands() {  # the references' files...
  local program filter
  for program in $(sed -n 's/^program //p' "$@" | sort -u); do
    filter=$(grep -l -x "program $program" "$@" | xargs sed -n 's/^test //p' | sort -u | paste -sd:)
    echo "$program --gtest_filter=$filter"
  done
}

# The lower priority of what runs beside the paced tests (below): the paced
# machines take the time they need from the cores, and the rest takes what
# they leave. The idle scheduling policy leaves them all of it: a task
# under it runs only where no other wants the core (a nice of 10 would
# still take about a tenth of a core the paced tests want). Where the
# policy cannot be had, nice 10. Sets lower, the command that runs a
# command at that priority.
lower_priority() {
  if chrt --idle 0 true 2>/dev/null; then
    lower=(chrt --idle 0)
  else
    lower=(nice -n 10)
  fi
}

# Whether the paced tests (the LAN machines' runs, paced to real time, which
# need about a core each, one test at a time) may run beside other steps of
# the test command at a lower priority, or must run alone. A lower priority
# leaves them the core they need only where nothing else takes it from
# them: so they run beside other work only with at least 2 cores of this
# process's own (its CPU affinity, which nproc honours too; on one core
# the other work's share would be the paced tests' own), no two of those
# cores SMT siblings of one physical core (a sibling's work slows a core
# down whatever its priority), and no CPU quota below those cores (once
# the other work has used up a quota, the paced tests stop with it until
# the next period, whatever their priority). What cannot be read, and a
# quota file that is empty or holds no quota, counts as unsafe: the paced
# tests then run alone, which costs time but fails no test. So is a lower priority other than the idle policy's (see
# lower_priority): a nice of 10 still takes about a tenth of a core.
# Sets paced_beside (yes or no) and paced_why (the reason, in words). The
# files are read under `system` (default /), where the tests give a
# made-up tree.
paced_beside_check() {  # [system]
  local system=${1:-}
  paced_beside=no
  local line allowed=""
  if [ -r "$system/proc/self/status" ]; then
    while IFS= read -r line; do
      [[ $line == Cpus_allowed_list:* ]] && allowed=${line#Cpus_allowed_list:}
    done < "$system/proc/self/status"
  fi
  allowed=${allowed//[[:space:]]/}
  if ! [[ $allowed =~ ^[0-9]+(-[0-9]+)?(,[0-9]+(-[0-9]+)?)*$ ]]; then
    paced_why="the cores this process may use cannot be read ($system/proc/self/status)"
    return 0
  fi
  local cpus=() range cpu
  for range in ${allowed//,/ }; do
    for ((cpu = 10#${range%-*}; cpu <= 10#${range#*-}; cpu++)); do cpus+=("$cpu"); done
  done
  # The physical core of each: the list of its SMT siblings, the same for
  # each of them.
  local topology siblings
  local -A core_first_seen=()
  for cpu in "${cpus[@]}"; do
    topology="$system/sys/devices/system/cpu/cpu$cpu/topology"
    siblings=""
    if [ -r "$topology/thread_siblings_list" ]; then
      read -r siblings < "$topology/thread_siblings_list" || true
    elif [ -r "$topology/core_cpus_list" ]; then
      read -r siblings < "$topology/core_cpus_list" || true
    fi
    if [ -z "$siblings" ]; then
      paced_why="the SMT siblings of core $cpu cannot be read ($topology)"
      return 0
    fi
    if [ -n "${core_first_seen[$siblings]:-}" ]; then
      paced_why="cores ${core_first_seen[$siblings]} and $cpu are SMT siblings of one physical core"
      return 0
    fi
    core_first_seen[$siblings]=$cpu
  done
  if ! cgroup_cpu_quota "$system"; then
    paced_why="the CPU quota cannot be read: $cgroup_problem"
    return 0
  fi
  local cores=${#cpus[@]} quota_text="no CPU quota"
  if [ -n "$cgroup_quota" ]; then
    quota_text="a CPU quota of $((cgroup_quota / 1000))"
    [ $((cgroup_quota % 1000)) -eq 0 ] || quota_text+=$(printf '.%03d' $((cgroup_quota % 1000)) | sed 's/0*$//')
    quota_text+=" cores ($cgroup_quota_file)"
    if [ "$cgroup_quota" -lt $((cores * 1000)) ]; then
      paced_why="$quota_text, below the $cores core$([ "$cores" -eq 1 ] || echo s) this process may use"
      return 0
    fi
  fi
  if [ "$cores" -lt 2 ]; then
    paced_why="$cores core, fewer than 2"
    return 0
  fi
  lower_priority
  if [ "${lower[0]}" != chrt ]; then
    paced_why="the idle scheduling policy is refused (chrt --idle 0), and the other steps at ${lower[*]} would still take about a tenth of a core"
    return 0
  fi
  paced_beside=yes
  paced_why="$cores cores, $quota_text, no SMT siblings among them"
}

# The lowest CPU quota of this process's cgroup and of those above it that
# can be seen (cgroup v2's cpu.max, or cgroup v1's cpu.cfs_quota_us over
# cpu.cfs_period_us where the cpu controller is a v1 one), read under
# `system`. Sets cgroup_quota (in thousandths of a core; empty: no quota)
# and cgroup_quota_file (the file that sets it); returns 1 with
# cgroup_problem set when the cgroup's folder cannot be found, or a quota
# file or its period's is there but cannot be read, is empty or holds no
# number.
cgroup_cpu_quota() {  # system
  local system=$1
  cgroup_quota="" cgroup_quota_file="" cgroup_problem=""
  if [ ! -r "$system/proc/self/cgroup" ]; then
    cgroup_problem="$system/proc/self/cgroup cannot be read"
    return 1
  fi
  # Lines "ID:CONTROLLERS:PATH"; cgroup v2's is "0::PATH".
  local line controllers path="" version=""
  while IFS= read -r line; do
    line=${line#*:}
    controllers=${line%%:*}
    if [[ ,$controllers, == *,cpu,* ]]; then
      version=1 path=${line#*:}
    elif [ -z "$controllers" ] && [ "$version" != 1 ]; then
      version=2 path=${line#*:}
    fi
  done < "$system/proc/self/cgroup"
  [ -n "$version" ] || return 0  # no cgroup has a cpu controller here
  # The hierarchy's mount: mountinfo's fields are "ID PARENT DEVICE ROOT
  # MOUNT_POINT OPTIONS [TAGS...] - TYPE SOURCE SUPER_OPTIONS".
  local fields at mount="" root=""
  if [ -r "$system/proc/self/mountinfo" ]; then
    while read -r -a fields; do
      for ((at = 6; at < ${#fields[@]}; at++)); do [ "${fields[at]}" = - ] && break; done
      if { [ "$version" = 2 ] && [ "${fields[at + 1]:-}" = cgroup2 ]; } ||
        { [ "$version" = 1 ] && [ "${fields[at + 1]:-}" = cgroup ] && [[ ,${fields[at + 3]:-}, == *,cpu,* ]]; }; then
        root=${fields[3]} mount=${fields[4]}
      fi
    done < "$system/proc/self/mountinfo"
  fi
  if [ -z "$mount" ]; then
    cgroup_problem="no mount of the cgroup v$version hierarchy of the cpu controller in $system/proc/self/mountinfo"
    return 1
  fi
  # The cgroup's folder: its path below the mount's root, under the mount.
  root=${root%/} path=${path%/}
  if [ -n "$root" ] && [ "$path" != "$root" ] && [[ $path != "$root"/* ]]; then
    cgroup_problem="the cgroup $path is outside the mount of $root at $mount"
    return 1
  fi
  local top="$system${mount%/}" folder
  folder="$top${path#"$root"}"
  if [ ! -d "$folder" ]; then
    cgroup_problem="$folder cannot be found"
    return 1
  fi
  local quota period limit
  while :; do
    quota="" period="" limit=""
    if [ "$version" = 2 ]; then
      # "QUOTA PERIOD" in microseconds, the quota "max" where there is none;
      # no file where the cpu controller is not on (the root cgroup too).
      if cgroup_file_line "$folder/cpu.max"; then
        if [[ $cgroup_line =~ ^([0-9]+)\ ([1-9][0-9]*)$ ]]; then
          limit="$folder/cpu.max" quota=${BASH_REMATCH[1]} period=${BASH_REMATCH[2]}
        elif ! [[ $cgroup_line =~ ^max\ [1-9][0-9]*$ ]]; then
          cgroup_problem="$folder/cpu.max holds no quota: \"$cgroup_line\""
          return 1
        fi
      elif [ -n "$cgroup_problem" ]; then
        return 1
      fi
    else
      # The quota in microseconds, -1 where there is none, and its period
      # in a file of its own.
      if cgroup_file_line "$folder/cpu.cfs_quota_us"; then
        if [[ $cgroup_line =~ ^[0-9]+$ ]]; then
          limit="$folder/cpu.cfs_quota_us" quota=$cgroup_line
          if ! cgroup_file_line "$folder/cpu.cfs_period_us"; then
            [ -n "$cgroup_problem" ] || cgroup_problem="$folder/cpu.cfs_period_us cannot be found"
            return 1
          fi
          if ! [[ $cgroup_line =~ ^[1-9][0-9]*$ ]]; then
            cgroup_problem="$folder/cpu.cfs_period_us holds no period: \"$cgroup_line\""
            return 1
          fi
          period=$cgroup_line
        elif [ "$cgroup_line" != -1 ]; then
          cgroup_problem="$folder/cpu.cfs_quota_us holds no quota: \"$cgroup_line\""
          return 1
        fi
      elif [ -n "$cgroup_problem" ]; then
        return 1
      fi
    fi
    if [ -n "$limit" ]; then
      quota=$((10#$quota * 1000 / 10#$period))
      if [ -z "$cgroup_quota" ] || [ "$quota" -lt "$cgroup_quota" ]; then
        cgroup_quota=$quota cgroup_quota_file=$limit
      fi
    fi
    [ "$folder" = "$top" ] && break
    folder=${folder%/*}
  done
}

# The first line of a cgroup's file, in cgroup_line. Returns 1 when there
# is no such file, and when it cannot be read or is empty (not even an
# empty line), with cgroup_problem set.
cgroup_file_line() {  # file
  cgroup_line=""
  if [ ! -e "$1" ] && [ ! -L "$1" ]; then
    return 1
  fi
  if { IFS= read -r cgroup_line || [ -n "$cgroup_line" ]; } 2>/dev/null <"$1"; then
    return 0
  fi
  # read fails at the end of a file as on an error: a file that reads
  # whole, to nothing, is empty. (cgroup files give no size to tell it.)
  if cat -- "$1" >/dev/null 2>&1; then
    cgroup_problem="$1 is empty"
  else
    cgroup_problem="$1 cannot be read"
  fi
  return 1
}
