// Tests of the dedicated-environment admin repositories against a fake admin service.
#include "api/cfadmin/cfadmin.hpp"

#include <gtest/gtest.h>

#include "errors/errors.hpp"
#include "src/api/cf/cf_fixture.hpp"
#include "support/ports.hpp"
#include "support/scoped_env.hpp"

namespace cfadmin {
namespace {

using namespace cf_test;

class CFAdminTest : public CFFixture {
 protected:
  CFAdminTest() : env_("CF_ADMIN_ENDPOINT", server_.URL()), client_(NewCFAdminAPIClient(config_.get(), rest_)) {
    config_->SetIAMToken("Bearer iam-token");
  }

  test_support::ScopedEnv env_;
  std::shared_ptr<clients::APIClient> client_;
};

const char* const kEnvironments = R"({"resources":[
  {"id":"e1","cf_name":"Prod","cf_api_endpoint":"https://api.prod","cf_api_endpoint_version":"2.1",
   "cluster_name":"c1","location":"dal10","last_operation":{"state":"succeeded"},"other":true},
  {"id":"e2","CF_NAME":"prod","cf_api_endpoint":"","last_operation":{"state":"succeeded"}},
  {"id":"e3","cf_name":"test","cf_api_endpoint":"https://api.test","last_operation":{"state":"Succeeded"}}]})";

TEST_F(CFAdminTest, InstancesAreListedFoundAndRead) {
  serve("GET", "/api/v1-beta/environments", "", json(kEnvironments));
  auto repo = NewKerrowInstanceRepository(client_);
  auto list = repo->ListKerrowInstances();
  ASSERT_TRUE(list) << list.error().Text();
  ASSERT_EQ(list->size(), 3u);
  const KerrowInstance& first = list->front();
  EXPECT_EQ(first.ID, "e1");
  EXPECT_EQ(first.Name, "Prod");
  EXPECT_EQ(first.APIEndpoint, "https://api.prod");
  EXPECT_EQ(first.APIEndpointVersion, "2.1");
  EXPECT_EQ(first.ClusterName, "c1");
  EXPECT_EQ(first.Location, "dal10");
  EXPECT_TRUE(first.Avaliable());
  EXPECT_EQ((*list)[1].Name, "prod");
  EXPECT_FALSE((*list)[1].Avaliable());  // no API endpoint
  EXPECT_FALSE((*list)[2].Avaliable());  // "Succeeded" is not "succeeded"
  EXPECT_EQ(server_.Requests()[0].Header("Authorization"), "Bearer iam-token");

  auto found = repo->FindKerrowInstanceByName("PROD");
  ASSERT_TRUE(found) << found.error().Text();
  EXPECT_EQ(found->ID, "e1");  // the first of two that match
  auto missing = repo->FindKerrowInstanceByName("none");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "Kerrow instance 'none' was not found.");

  serve("GET", "/api/v1-beta/environments/e1/stats", "",
        json(R"({"env_id":"e1","isolated":true,"display_name":"P","api_endpoint":"https://api.prod",
                 "cell_metrics":{"resources":[{"id":"c","ip":"10.0.0.1","memory_usage":1.5,"cpu_total":8,
                                               "healthy_cell":true}],
                                 "memory_summary":{"reserved_usage":2.5,"physical_max":64}},
                 "cf_metrics":{"apps":{"running":3,"instances_stopped":1},"users":4,"orgs":5,"services":6},
                 "node_metrics":{"resources":[{"ip":"10.0.0.2","cpu_percent":12.5,"is_ready":true,
                                               "memory_pressure":true}]}})"));
  auto stats = repo->GetKerrowInstanceStats("e1");
  ASSERT_TRUE(stats) << stats.error().Text();
  EXPECT_EQ(stats->ID, "e1");
  EXPECT_TRUE(stats->Isolated);
  EXPECT_FALSE(stats->Dedicated);
  EXPECT_EQ(stats->CellMetrics.Resources.at(0).IP, "10.0.0.1");
  EXPECT_DOUBLE_EQ(stats->CellMetrics.Resources.at(0).MemoryUsage, 1.5);
  EXPECT_EQ(stats->CellMetrics.Resources.at(0).CPUTotal, 8);
  EXPECT_TRUE(stats->CellMetrics.Resources.at(0).Healthy);
  EXPECT_DOUBLE_EQ(stats->CellMetrics.MemorySummary.ReservedMemoryUsage, 2.5);
  EXPECT_DOUBLE_EQ(stats->CellMetrics.MemorySummary.PhysicalMemoryTotal, 64);
  EXPECT_EQ(stats->CFMetrics.AppsMetric.RunningCount, 3);
  EXPECT_EQ(stats->CFMetrics.AppsMetric.StoppedInstancesCount, 1);
  EXPECT_EQ(stats->CFMetrics.UsersCount, 4);
  EXPECT_EQ(stats->CFMetrics.ServiceInstancesCount, 6);
  EXPECT_DOUBLE_EQ(stats->NodeMetrics.Resources.at(0).CPUPercent, 12.5);
  EXPECT_TRUE(stats->NodeMetrics.Resources.at(0).Ready);
  EXPECT_TRUE(stats->NodeMetrics.Resources.at(0).MemoryPressure);
}

TEST_F(CFAdminTest, InstanceListWithoutResourcesAndMissingInstances) {
  serve("GET", "/api/v1-beta/environments", "", json(R"({"next":null})"));
  auto repo = NewKerrowInstanceRepository(client_);
  auto list = repo->ListKerrowInstances();
  ASSERT_TRUE(list) << list.error().Text();
  EXPECT_TRUE(list->empty());

  serve("GET", "/api/v1-beta/environments/gone", "", json(R"({"message":"no such environment"})", 404));
  auto gone = repo->GetKerrowInstance("gone");
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().Text(), "Kerrow instance 'gone' was not found.");
  auto goneStats = repo->GetKerrowInstanceStats("gone");  // no route: 404 too
  ASSERT_FALSE(goneStats);
  EXPECT_TRUE(goneStats.error().Is<errors::ModelNotFoundError>());

  serve("GET", "/api/v1-beta/environments/e1", "", json(R"({"message":"denied"})", 403));
  auto denied = repo->GetKerrowInstance("e1");
  ASSERT_FALSE(denied);
  EXPECT_EQ(denied.error().Text(), "Error response from server. Status code: 403; description: denied.");

  test_support::ScopedEnv closed("CF_ADMIN_ENDPOINT",
                                 "http://127.0.0.1:" + std::to_string(test_support::ClosedPort()));
  auto unreachable = repo->GetKerrowInstance("e1");
  ASSERT_FALSE(unreachable);
  EXPECT_FALSE(unreachable.error().Is<errors::ModelNotFoundError>());
}

}  // namespace
}  // namespace cfadmin
