#!/usr/bin/env python3
"""Whether the test command runs the paced tests beside other work
(tools/dev_common.sh's paced_beside_check), read from small made-up
trees of /proc and /sys: the cores the process may use, their SMT
siblings, and the CPU quota of its cgroup under cgroup v1 and v2, with a
made-up chrt that takes or refuses the idle scheduling policy. The
verdicts are worked by hand from each tree."""

import os
import subprocess
import tempfile
import unittest

COMMON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "dev_common.sh")

# mountinfo lines of the usual cgroup mounts.
V2_MOUNT = "30 23 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n"
V1_CPU_MOUNT = "33 32 0:30 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
V1_CPUACCT_MOUNT = "34 32 0:31 / /sys/fs/cgroup/cpuacct rw,relatime - cgroup cgroup rw,cpuacct\n"
HYBRID_UNIFIED_MOUNT = "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n"
# A container's: its own cgroup is the mount's root, with a tag field.
DOCKER_V1_MOUNT = "40 32 0:33 /docker/abc /sys/fs/cgroup/cpu,cpuacct ro,nosuid master:12 - cgroup cgroup rw,cpu,cpuacct\n"


def cores(count, siblings=None):
    """The topology files of cores 0..count-1: each its own physical core,
    or the siblings list given for it."""
    files = {}
    for cpu in range(count):
        text = (siblings or {}).get(cpu, str(cpu))
        files[f"sys/devices/system/cpu/cpu{cpu}/topology/thread_siblings_list"] = text + "\n"
    return files


def status(allowed):
    return {"proc/self/status": f"Name:\tbash\nCpus_allowed:\tff\nCpus_allowed_list:\t{allowed}\nMems_allowed:\t1\n"}


# This machine's kind: cgroup v1 beside an empty v2 hierarchy, no quota.
HYBRID_NO_QUOTA = {
    "proc/self/cgroup": "4:memory:/x\n2:cpuacct:/\n1:cpu:/\n0::/\n",
    "proc/self/mountinfo": V1_CPU_MOUNT + V1_CPUACCT_MOUNT + HYBRID_UNIFIED_MOUNT,
    "sys/fs/cgroup/cpu/cpu.cfs_quota_us": "-1\n",
    "sys/fs/cgroup/cpu/cpu.cfs_period_us": "100000\n",
}


def v2_quota(job, parent):
    """A CI job's cgroup v2 folder /ci/job, its and its parent's cpu.max
    (None: no such file; UNREADABLE: one that cannot be read)."""
    files = {"proc/self/cgroup": "0::/ci/job\n", "proc/self/mountinfo": V2_MOUNT}
    files["sys/fs/cgroup/ci/job/cgroup.procs"] = "1\n"
    if job is not None:
        files["sys/fs/cgroup/ci/job/cpu.max"] = job if job is UNREADABLE else job + "\n"
    if parent is not None:
        files["sys/fs/cgroup/ci/cpu.max"] = parent if parent is UNREADABLE else parent + "\n"
    return files


# chrt as the system gives it: one that runs the command under the policy
# asked for, and one refused it (as in a container without the right).
CHRT_TAKES = "#!/bin/sh\nshift 2\nexec \"$@\"\n"
CHRT_REFUSED = "#!/bin/sh\necho \"chrt: failed to set pid 0's policy: Operation not permitted\" >&2\nexit 1\n"

# Where a file stands that cannot be read, a folder stands in this tree:
# it cannot be read as a file even by root, whom file modes do not stop.
UNREADABLE = object()

# (name, files, runs beside other work, a part of the reason)
CASES = [
    ("eight own cores, no quota", {**status("0-7"), **cores(8), **HYBRID_NO_QUOTA}, "yes",
     "8 cores, no CPU quota, no SMT siblings among them"),
    ("two cores are enough", {**status("5,6"), **cores(8), **HYBRID_NO_QUOTA}, "yes", "2 cores, no CPU quota"),
    ("one core", {**status("7"), **cores(8), **HYBRID_NO_QUOTA}, "no", "1 core, fewer than 2"),
    # Cores 0-3 on two physical cores: 0 and 2 share one, 1 and 3 the other.
    ("SMT siblings among the cores",
     {**status("0-3"), **cores(4, {0: "0,2", 2: "0,2", 1: "1,3", 3: "1,3"}), **HYBRID_NO_QUOTA}, "no",
     "cores 0 and 2 are SMT siblings"),
    # One thread of each of three physical cores: their siblings are not
    # this process's cores.
    ("one thread of each physical core",
     {**status("0,2,4"), **cores(6, {c: f"{c - c % 2}-{c - c % 2 + 1}" for c in range(6)}), **HYBRID_NO_QUOTA},
     "yes", "3 cores"),
    ("siblings told by core_cpus_list alone",
     {**status("0-3"), **HYBRID_NO_QUOTA,
      **{f"sys/devices/system/cpu/cpu{c}/topology/core_cpus_list": ("0-1" if c < 2 else "2-3") + "\n" for c in range(4)}},
     "no", "cores 0 and 1 are SMT siblings"),
    ("no topology in /sys", {**status("0-7"), **HYBRID_NO_QUOTA}, "no", "SMT siblings of core 0 cannot be read"),
    ("one core's topology missing",
     {**status("0-7"), **{k: v for k, v in cores(8).items() if "cpu5/" not in k}, **HYBRID_NO_QUOTA}, "no",
     "SMT siblings of core 5 cannot be read"),
    ("no affinity in /proc", {**cores(8), **HYBRID_NO_QUOTA}, "no", "the cores this process may use cannot be read"),
    # cgroup v2: the job's own cpu.max is "max", its parent's 2.5 cores.
    ("a v2 quota of 2.5 cores above the cgroup",
     {**status("0-7"), **cores(8), **v2_quota("max 100000", "250000 100000")}, "no",
     "a CPU quota of 2.5 cores (%ROOT%/sys/fs/cgroup/ci/cpu.max), below the 8 cores this process may use"),
    ("a v2 quota just below the cores",
     {**status("0-2"), **cores(8), **v2_quota("299900 100000", None)}, "no",
     "a CPU quota of 2.999 cores (%ROOT%/sys/fs/cgroup/ci/job/cpu.max), below the 3 cores"),
    ("a v2 quota of as many cores as the process may use",
     {**status("0-2"), **cores(8), **v2_quota("150000 50000", "max 100000")}, "yes",
     "3 cores, a CPU quota of 3 cores (%ROOT%/sys/fs/cgroup/ci/job/cpu.max)"),
    ("a v2 quota above the cores",
     {**status("0,1"), **cores(8), **v2_quota("max 100000", "800000 100000")}, "yes",
     "2 cores, a CPU quota of 8 cores"),
    ("the lowest of two v2 quotas",
     {**status("0-7"), **cores(8), **v2_quota("200000 100000", "800000 100000")}, "no", "a CPU quota of 2 cores"),
    ("v2 without a quota", {**status("0-7"), **cores(8), **v2_quota(None, None)}, "yes", "no CPU quota"),
    ("v2 hierarchy not mounted",
     {**status("0-7"), **cores(8), **v2_quota(None, None), "proc/self/mountinfo": V1_CPUACCT_MOUNT}, "no",
     "the CPU quota cannot be read"),
    ("the cgroup's folder missing",
     {**status("0-7"), **cores(8), "proc/self/cgroup": "0::/gone\n", "proc/self/mountinfo": V2_MOUNT}, "no",
     "the CPU quota cannot be read"),
    # cgroup v1 beside v2, the cpu controller's quota 2 cores: the v2
    # hierarchy (no cpu.max) must not hide it.
    ("a v1 quota of 2 cores in a hybrid",
     {**status("0-7"), **cores(8), **HYBRID_NO_QUOTA, "sys/fs/cgroup/cpu/cpu.cfs_quota_us": "200000\n"}, "no",
     "a CPU quota of 2 cores (%ROOT%/sys/fs/cgroup/cpu/cpu.cfs_quota_us)"),
    # A container's cgroup v1, its own cgroup the mount's root.
    ("a v1 quota of 1.5 cores in a container",
     {**status("0-3"), **cores(4), "proc/self/cgroup": "5:cpu,cpuacct:/docker/abc\n",
      "proc/self/mountinfo": DOCKER_V1_MOUNT,
      "sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us": "150000\n",
      "sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us": "100000\n"}, "no", "a CPU quota of 1.5 cores"),
    ("a container's cgroup outside the mount",
     {**status("0-3"), **cores(4), "proc/self/cgroup": "5:cpu,cpuacct:/other\n",
      "proc/self/mountinfo": DOCKER_V1_MOUNT, "sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us": "-1\n"}, "no",
     "the CPU quota cannot be read"),
    ("no cgroup with a cpu controller",
     {**status("0-7"), **cores(8), "proc/self/cgroup": "1:name=systemd:/\n", "proc/self/mountinfo": ""}, "yes",
     "no CPU quota"),
    ("no cgroup file", {**status("0-7"), **cores(8)}, "no", "the CPU quota cannot be read"),
    # A quota file that is there but cannot be read, or holds no quota,
    # may hide a quota: unsafe, as anything else that cannot be read.
    ("a v2 quota file that cannot be read",
     {**status("0-7"), **cores(8), **v2_quota(UNREADABLE, "max 100000")}, "no",
     "the CPU quota cannot be read: %ROOT%/sys/fs/cgroup/ci/job/cpu.max cannot be read"),
    ("a v2 quota file above the cgroup that cannot be read",
     {**status("0-7"), **cores(8), **v2_quota("max 100000", UNREADABLE)}, "no",
     "the CPU quota cannot be read: %ROOT%/sys/fs/cgroup/ci/cpu.max cannot be read"),
    ("a v2 quota file that holds no quota",
     {**status("0-7"), **cores(8), **v2_quota("2 cores", None)}, "no",
     "%ROOT%/sys/fs/cgroup/ci/job/cpu.max holds no quota"),
    ("a v2 quota file of one empty line", {**status("0-7"), **cores(8), **v2_quota("", None)}, "no",
     "%ROOT%/sys/fs/cgroup/ci/job/cpu.max holds no quota"),
    # An empty file (not even a line) is read whole: it is empty, not
    # unreadable.
    ("an empty v2 quota file",
     {**status("0-7"), **cores(8), **v2_quota(None, None), "sys/fs/cgroup/ci/job/cpu.max": ""}, "no",
     "the CPU quota cannot be read: %ROOT%/sys/fs/cgroup/ci/job/cpu.max is empty"),
    ("an empty v2 quota file above the cgroup",
     {**status("0-7"), **cores(8), **v2_quota("max 100000", None), "sys/fs/cgroup/ci/cpu.max": ""}, "no",
     "the CPU quota cannot be read: %ROOT%/sys/fs/cgroup/ci/cpu.max is empty"),
    ("a v1 quota file that cannot be read",
     {**status("0-7"), **cores(8), **HYBRID_NO_QUOTA, "sys/fs/cgroup/cpu/cpu.cfs_quota_us": UNREADABLE}, "no",
     "the CPU quota cannot be read: %ROOT%/sys/fs/cgroup/cpu/cpu.cfs_quota_us cannot be read"),
    ("a v1 quota file that holds no quota",
     {**status("0-7"), **cores(8), **HYBRID_NO_QUOTA, "sys/fs/cgroup/cpu/cpu.cfs_quota_us": "none\n"}, "no",
     "%ROOT%/sys/fs/cgroup/cpu/cpu.cfs_quota_us holds no quota"),
    ("an empty v1 quota file",
     {**status("0-7"), **cores(8), **HYBRID_NO_QUOTA, "sys/fs/cgroup/cpu/cpu.cfs_quota_us": ""}, "no",
     "the CPU quota cannot be read: %ROOT%/sys/fs/cgroup/cpu/cpu.cfs_quota_us is empty"),
    ("a v1 quota whose period file is empty",
     {**status("0-7"), **cores(8), **HYBRID_NO_QUOTA, "sys/fs/cgroup/cpu/cpu.cfs_quota_us": "800000\n",
      "sys/fs/cgroup/cpu/cpu.cfs_period_us": ""}, "no",
     "the CPU quota cannot be read: %ROOT%/sys/fs/cgroup/cpu/cpu.cfs_period_us is empty"),
    ("a v1 quota whose period cannot be read",
     {**status("0-7"), **cores(8), **HYBRID_NO_QUOTA, "sys/fs/cgroup/cpu/cpu.cfs_quota_us": "800000\n",
      "sys/fs/cgroup/cpu/cpu.cfs_period_us": UNREADABLE}, "no",
     "%ROOT%/sys/fs/cgroup/cpu/cpu.cfs_period_us cannot be read"),
    # Where the idle policy is refused, what runs beside them runs at nice
    # 10, which still takes some of the paced tests' core.
    ("the idle policy refused", {**status("0-7"), **cores(8), **HYBRID_NO_QUOTA, "bin/chrt": CHRT_REFUSED}, "no",
     "the idle scheduling policy is refused (chrt --idle 0), and the other steps at nice -n 10"),
]


def check(root, path=None):
    # As the test command runs it: with errors, unset names and failed
    # pipes ending the script.
    env = dict(os.environ, PATH=path) if path else None
    out = subprocess.run(["bash", "-c", 'set -euo pipefail; source "$1"; paced_beside_check "$2"; printf "%s\\n%s\\n" "$paced_beside" "$paced_why"',
                          "check", COMMON, root], capture_output=True, text=True, check=True, env=env).stdout
    verdict, why = out.rstrip("\n").split("\n")
    return verdict, why


class PacedBeside(unittest.TestCase):
    def test_cases(self):
        for name, files, verdict, why in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in {"bin/chrt": CHRT_TAKES, **files}.items():
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    if text is UNREADABLE:
                        os.mkdir(os.path.join(root, path))
                        continue
                    with open(os.path.join(root, path), "w") as f:
                        f.write(text)
                os.chmod(os.path.join(root, "bin/chrt"), 0o755)
                got_verdict, got_why = check(root, os.path.join(root, "bin") + os.pathsep + os.environ["PATH"])
                self.assertEqual((got_verdict, why.replace("%ROOT%", root) in got_why), (verdict, True),
                                 f"{name}: {got_why}")

    def test_this_machine(self):
        # Whatever this machine is, the check says a verdict and why.
        verdict, why = check("")
        self.assertIn(verdict, ("yes", "no"))
        self.assertTrue(why)


if __name__ == "__main__":
    unittest.main()
