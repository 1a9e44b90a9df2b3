// Processor counts: the detected count, the user's preferred count and a final override.
#pragma once

#include <functional>
#include <string>

// Settled on the main thread at start-up; read from anywhere afterwards.
void nxSetPreferredNumCores(bool enabled, int count);
void nxSetFinalOverrideNumCores(bool enabled, int count);

// Hardware threads the platform reports, asked once and cached; `detected` gets the result.
int nxDetectedNumCores(bool& detected);
int nxDetectedNumCores();

// The processors this process may run on: those of its affinity mask, no more than its cgroup's
// CPU quota allows (rounded up); the detected count where the mask cannot be read. Asked once,
// then cached; `known` gets the detection's result.
int nxUsableNumCores(bool& known);
int nxUsableNumCores();
// The same asked afresh, of the calling thread's mask.
int nxCountUsableCores();

// Whether the processor runs AVX2, which the packed kernels choose at run time (the packages
// run on any x86-64).
bool nxProcessorHasAvx2();

// Final override when set, else the preferred count when set, else the usable count.
int nxNumCoresToUse(bool& known);
int nxNumCoresToUse();

// The CPUs a cgroup's quota allows, rounded up; 0 when it sets none or the text is no quota.
// Version 2: the text of cpu.max ("max 100000", "150000 100000"); version 1: cpu.cfs_quota_us
// and cpu.cfs_period_us (a quota of -1 is none).
int nxCgroupV2CpuLimit(const std::string& cpuMax);
int nxCgroupV1CpuLimit(const std::string& quotaUs, const std::string& periodUs);
// The least limit from the process's cgroup up to the root of each hierarchy it is in, given the
// text of /proc/self/cgroup and /proc/self/mountinfo and a reader of files (empty when a file
// cannot be read); 0 when none limits.
int nxCgroupCpuLimit(const std::string& procSelfCgroup, const std::string& mountInfo,
                     const std::function<std::string(const std::string& path)>& readFile);
