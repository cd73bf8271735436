// The statistics record of a dedicated environment as the admin API writes it: cell, Cloud Foundry and
// node metrics. Both the core and the kerrow plug-in read it.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "common/jsonrec/fields.hpp"
#include "common/jsonrec/list.hpp"

namespace cfadmin {

struct CellMetric {
  std::string ID;
  std::string IP;
  double MemoryUsage = 0;
  double DiskUsage = 0;
  double MemoryTotal = 0;
  double DiskTotal = 0;
  std::int64_t CPUTotal = 0;
  std::int64_t ContainersUsed = 0;
  std::int64_t ContainersTotal = 0;
  bool Healthy = false;

  static constexpr auto JSONFields() {
    using C = CellMetric;
    return jsonrec::Fields{jsonrec::Field{"id", &C::ID},
                           jsonrec::Field{"ip", &C::IP},
                           jsonrec::Field{"memory_usage", &C::MemoryUsage},
                           jsonrec::Field{"disk_usage", &C::DiskUsage},
                           jsonrec::Field{"memory_total", &C::MemoryTotal},
                           jsonrec::Field{"disk_total", &C::DiskTotal},
                           jsonrec::Field{"cpu_total", &C::CPUTotal},
                           jsonrec::Field{"containers_used", &C::ContainersUsed},
                           jsonrec::Field{"containers_total", &C::ContainersTotal},
                           jsonrec::Field{"healthy_cell", &C::Healthy}};
  }
};

struct MemoryMetric {
  double ReservedMemoryUsage = 0;
  double ReservedMemoryTotal = 0;
  double PhysicalMemoryUsage = 0;
  double PhysicalMemoryTotal = 0;

  static constexpr auto JSONFields() {
    using M = MemoryMetric;
    return jsonrec::Fields{jsonrec::Field{"reserved_usage", &M::ReservedMemoryUsage},
                           jsonrec::Field{"reserved_total", &M::ReservedMemoryTotal},
                           jsonrec::Field{"physical_memory_usage", &M::PhysicalMemoryUsage},
                           jsonrec::Field{"physical_max", &M::PhysicalMemoryTotal}};
  }
};

struct CellMetrics {
  jsonrec::List<CellMetric> Resources;  // null when the reply held no list
  MemoryMetric MemorySummary;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"resources", &CellMetrics::Resources},
                           jsonrec::Field{"memory_summary", &CellMetrics::MemorySummary}};
  }
};

struct CFAppsMetric {
  std::int64_t RunningCount = 0;
  std::int64_t StoppedCount = 0;
  std::int64_t TotalCount = 0;
  std::int64_t StartedInstancesCount = 0;
  std::int64_t StoppedInstancesCount = 0;

  static constexpr auto JSONFields() {
    using A = CFAppsMetric;
    return jsonrec::Fields{jsonrec::Field{"running", &A::RunningCount}, jsonrec::Field{"stopped", &A::StoppedCount},
                           jsonrec::Field{"total", &A::TotalCount},
                           jsonrec::Field{"instances_started", &A::StartedInstancesCount},
                           jsonrec::Field{"instances_stopped", &A::StoppedInstancesCount}};
  }
};

struct CFMetrics {
  CFAppsMetric AppsMetric;
  std::int64_t UsersCount = 0;
  std::int64_t BuildPacksCount = 0;
  std::int64_t OrgsCount = 0;
  std::int64_t SpacesCount = 0;
  std::int64_t ServiceInstancesCount = 0;

  static constexpr auto JSONFields() {
    using M = CFMetrics;
    return jsonrec::Fields{jsonrec::Field{"apps", &M::AppsMetric},       jsonrec::Field{"users", &M::UsersCount},
                           jsonrec::Field{"build_packs", &M::BuildPacksCount}, jsonrec::Field{"orgs", &M::OrgsCount},
                           jsonrec::Field{"spaces", &M::SpacesCount},    jsonrec::Field{"services", &M::ServiceInstancesCount}};
  }
};

struct NodeMetric {
  std::string IP;
  std::int64_t CPUUsage = 0;
  std::int64_t CPUTotal = 0;
  double CPUPercent = 0;
  double MemoryUsage = 0;
  double MemoryTotal = 0;
  double MemoryPercent = 0;
  bool Ready = false;
  bool OutOfDisk = false;
  bool DiskPressure = false;
  bool MemoryPressure = false;

  static constexpr auto JSONFields() {
    using N = NodeMetric;
    return jsonrec::Fields{jsonrec::Field{"ip", &N::IP},
                           jsonrec::Field{"cpu_usage", &N::CPUUsage},
                           jsonrec::Field{"cpu_total", &N::CPUTotal},
                           jsonrec::Field{"cpu_percent", &N::CPUPercent},
                           jsonrec::Field{"memory_usage", &N::MemoryUsage},
                           jsonrec::Field{"memory_total", &N::MemoryTotal},
                           jsonrec::Field{"memory_percent", &N::MemoryPercent},
                           jsonrec::Field{"is_ready", &N::Ready},
                           jsonrec::Field{"out_of_disk", &N::OutOfDisk},
                           jsonrec::Field{"disk_pressure", &N::DiskPressure},
                           jsonrec::Field{"memory_pressure", &N::MemoryPressure}};
  }
};

struct NodeMetrics {
  jsonrec::List<NodeMetric> Resources;  // null when the reply held no list
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"resources", &NodeMetrics::Resources}}; }
};

/// The statistics of one environment.
struct KerrowInstanceStats {
  std::string ID;
  bool Isolated = false;
  bool Dedicated = false;
  std::string DisplayName;
  std::string APIEndpoint;
  cfadmin::CellMetrics CellMetrics;
  cfadmin::CFMetrics CFMetrics;
  cfadmin::NodeMetrics NodeMetrics;

  static constexpr auto JSONFields() {
    using K = KerrowInstanceStats;
    return jsonrec::Fields{jsonrec::Field{"env_id", &K::ID},
                           jsonrec::Field{"isolated", &K::Isolated},
                           jsonrec::Field{"dedicated", &K::Dedicated},
                           jsonrec::Field{"display_name", &K::DisplayName},
                           jsonrec::Field{"api_endpoint", &K::APIEndpoint},
                           jsonrec::Field{"cell_metrics", &K::CellMetrics},
                           jsonrec::Field{"cf_metrics", &K::CFMetrics},
                           jsonrec::Field{"node_metrics", &K::NodeMetrics}};
  }
};

}  // namespace cfadmin
