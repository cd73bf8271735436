// Tests of the virtual-server manager's queries against a fake API on 127.0.0.1: what each call sends,
// the page loop, the liked-instance template and the readiness loop on a scripted clock.
#include "plugins/dravine/managers/virtualserver.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "fake_api.hpp"
#include "infra/datatypes/records/provisioning.hpp"
#include "plugins/dravine/managers/frame.hpp"

namespace managers {
namespace {

using nlohmann::json;
using test_support::Reply;
using testing::FakeAPI;

// This is the mask expected when the caller names none. Built-in masks are sent inside mask[...],
// while a caller's own mask, such as "id", goes out unchanged.
const std::string kWrappedDefault = std::string("mask[") + kInstanceDefaultMask + "]";

TEST(VirtualServerManager, WhatEachCallSends) {
  FakeAPI api;
  auto manager = NewVirtualServerManager(api.Rest());
  struct Case {
    std::string name;
    // The call is stored rather than made, because the loop has to install the route for its path
    // first.
    std::function<bool()> call;
    std::string path;
    std::string mask;
    // Null and an empty object differ: list calls with no criteria still send an empty filter
    // object, while single-object calls send no filter.
    json filter;  // null: none sent
    // An empty limit also marks a call that reads one object, which decides the kind of reply the
    // loop serves.
    std::string limit;
  };
  // The query is captured by value because the parameter is gone once the outer lambda returns;
  // the manager is captured by reference and outlives the cases.
  auto listed = [&](InstanceQuery q) { return [&, q] { return manager->ListInstances(q).has_value(); }; };
  InstanceQuery all;
  // Asking for both billing kinds is the same as asking for neither: the call goes to
  // getVirtualGuests.
  all.Hourly = true;
  all.Monthly = true;
  InstanceQuery hourly;
  hourly.Hourly = true;
  hourly.Hostname = "web*";
  // Zero means not given, so the expected filter has the hostname and maxCpu but no maxMemory.
  hourly.Memory = 0;
  hourly.CPU = 4;
  InstanceQuery monthly;
  monthly.Monthly = true;
  // Owner and OrderId both sit under billingItem.orderItem.order, so setting one must keep the
  // other; the expected filter has userRecord and id side by side.
  monthly.Owner = "ann";
  monthly.Datacenter = "dal13";
  monthly.Network = 1000;
  monthly.OrderId = 77;
  monthly.Tags = {"a", "b"};
  monthly.Domain = "~x.org";
  monthly.PublicIP = "1.2.3.4";
  monthly.PrivateIP = "*10.0*";
  // The filters stay rooted at "virtualGuests" even when the method called is
  // getHourlyVirtualGuests or getMonthlyVirtualGuests.
  const Case cases[] = {
      {"nothing given", listed(InstanceQuery{}), FakeAPI::Path("Account", "getVirtualGuests"), kWrappedDefault,
       json::object(), "0,100"},
      {"hourly and monthly", listed(all), FakeAPI::Path("Account", "getVirtualGuests"), kWrappedDefault,
       json::object(), "0,100"},
      {"hourly", listed(hourly), FakeAPI::Path("Account", "getHourlyVirtualGuests"), kWrappedDefault,
       json{{"virtualGuests", {{"hostname", {{"operation", "^= web"}}}, {"maxCpu", {{"operation", 4}}}}}}, "0,100"},
      {"monthly", listed(monthly), FakeAPI::Path("Account", "getMonthlyVirtualGuests"), kWrappedDefault,
       json{{"virtualGuests",
             {{"domain", {{"operation", "~ x.org"}}},
              {"datacenter", {{"name", {{"operation", "dal13"}}}}},
              {"primaryIpAddress", {{"operation", "1.2.3.4"}}},
              {"primaryBackendIpAddress", {{"operation", "*= 10.0"}}},
              {"billingItem",
               {{"orderItem", {{"order", {{"userRecord", {{"username", {{"operation", "ann"}}}}}, {"id", {{"operation", 77}}}}}}}}},
              {"networkComponents", {{"maxSpeed", {{"operation", 1000}}}}},
              {"tagReferences",
               {{"tag", {{"name", {{"operation", "in"}, {"options", {{{"name", "data"}, {"value", {"a", "b"}}}}}}}}}}}}}},
       "0,100"},
      {"hosts, nothing given", [&] { return manager->ListDedicatedHost("", "", "", 0).has_value(); },
       FakeAPI::Path("Account", "getDedicatedHosts"), std::string("mask[") + kDedicatedHostListMask + "]",
       json::object(), "0,100"},
      {"hosts", [&] { return manager->ListDedicatedHost("h1", "dal13", "ann", 5).has_value(); },
       FakeAPI::Path("Account", "getDedicatedHosts"), std::string("mask[") + kDedicatedHostListMask + "]",
       json{{"dedicatedHosts",
             {{"name", {{"operation", "h1"}}},
              {"datacenter", {{"name", {{"operation", "dal13"}}}}},
              {"billingItem",
               {{"orderItem", {{"order", {{"userRecord", {{"username", {{"operation", "ann"}}}}}, {"id", {{"operation", 5}}}}}}}}}}}},
       "0,100"},
      {"instance, default mask", [&] { return manager->GetInstance(9, "").has_value(); },
       FakeAPI::Path("Virtual_Guest", "getObject", 9), kWrappedDefault, nullptr, ""},
      {"instance, own mask", [&] { return manager->GetInstance(9, "id").has_value(); },
       FakeAPI::Path("Virtual_Guest", "getObject", 9), "id", nullptr, ""},
      {"host", [&] { return manager->GetDedicatedHost(3).has_value(); },
       FakeAPI::Path("Virtual_DedicatedHost", "getObject", 3), "", nullptr, ""},
      {"create options", [&] { return manager->GetCreateOptions().has_value(); },
       FakeAPI::Path("Virtual_Guest", "getCreateObjectOptions"), "", nullptr, ""},
  };
  for (const auto& c : cases) {
    // A list call gets an empty page and so stops after one request; that is why the last request
    // seen below still has the limit "0,100".
    api.Server.Route("GET", c.path, Reply{200, {}, c.limit.empty() ? "{}" : "[]"});
    ASSERT_TRUE(c.call()) << c.name;
    const auto sent = api.Last();
    EXPECT_EQ(sent.Verb, "GET") << c.name;
    EXPECT_EQ(sent.Path, c.path) << c.name;
    EXPECT_EQ(sent.Mask, c.mask) << c.name;
    EXPECT_EQ(sent.Filter, c.filter) << c.name << ": " << sent.Filter.dump();
    EXPECT_EQ(sent.ResultLimit, c.limit) << c.name;
  }
}

TEST(VirtualServerManager, PagesEndAtTheFirstEmptyOneAndFailAsAWhole) {
  FakeAPI api;
  auto manager = NewVirtualServerManager(api.Rest());
  const std::string path = FakeAPI::Path("Account", "getVirtualGuests");
  struct Case {
    int total;
    std::size_t calls;
    std::string lastLimit;
  };
  // Only an empty page ends the read, not a short one. With 250 records the offsets are 0, 100,
  // 200 and 300: the page at 200 holds 50 records, yet a fourth request follows. Exactly 100
  // records take two calls, and none take one.
  for (const Case& c : {Case{250, 4, "300,100"}, Case{100, 2, "100,100"}, Case{0, 1, "0,100"}}) {
    api.Paged(path, c.total);
    // The fake API's count runs on across cases, so each case measures the difference.
    const std::size_t before = api.Count();
    auto guests = manager->ListInstances({});
    ASSERT_TRUE(guests.has_value()) << guests.error().Text();
    ASSERT_EQ(guests->size(), static_cast<std::size_t>(c.total));
    // back() on an empty vector is undefined, so the case with no records skips it.
    if (c.total > 0) {
      EXPECT_EQ(guests->back().id, c.total);
    }
    EXPECT_EQ(api.Count() - before, c.calls) << c.total;
    EXPECT_EQ(api.Last().ResultLimit, c.lastLimit) << c.total;
  }

  // A third page that fails drops the two read before it.
  int page = 0;
  api.Server.Route("GET", path, [&](const test_support::RecordedRequest&) {
    // Pages one and two hold a single record each and do not end the read, so the third request is
    // made and meets the error.
    return ++page < 3 ? Reply{200, {}, R"([{"id":1}])"}
                      : Reply{500, {}, R"({"error":"Internal","code":"Dravine_Exception_Public"})"};
  });
  auto failed = manager->ListInstances({});
  ASSERT_FALSE(failed.has_value());
  EXPECT_NE(failed.error().Text().find("Dravine_Exception_Public"), std::string::npos) << failed.error().Text();

  // A later page of null is empty and ends the read; one that is an object is no page and fails it at once.
  const std::pair<std::string, std::string> pages[] = {
      {"null", ""}, {"{}", "json: cannot unmarshal object into value of type list"},
      {R"({"id":2})", "json: cannot unmarshal object into value of type list"}};
  for (const auto& [second, error] : pages) {
    api.Server.Route("GET", path, [&second](const test_support::RecordedRequest& r) {
      // The first page is known by its offset. Matching "resultLimit=0" cannot hit
      // "resultLimit=100", and leaving out the comma keeps the match independent of how it is
      // encoded.
      return Reply{200, {}, r.Query.find("resultLimit=0") != std::string::npos ? R"([{"id":1}])" : second};
    });
    const std::size_t start = api.Count();
    auto read = manager->ListInstances({});
    // Two requests are expected in each case: null ends the list and an object fails it, and
    // neither leads to a third.
    EXPECT_EQ(api.Count() - start, 2u) << second;
    if (error.empty()) {
      ASSERT_TRUE(read.has_value()) << read.error().Text();
      EXPECT_EQ(read->size(), 1u);
    } else {
      ASSERT_FALSE(read.has_value()) << second;
      EXPECT_EQ(read.error().Text(), error) << second;
    }
  }

  // An API that ignores the offset stops at the page limit.
  const std::int64_t before = PageLimit();
  SetPageLimit(3);
  api.Server.Route("GET", path, Reply{200, {}, R"([{"id":1}])"});
  const std::size_t calls = api.Count();
  auto endless = manager->ListInstances({});
  // The limit is restored before the first assertion: a failing ASSERT returns from the test and
  // would leave the limit of 3 to the tests that follow.
  SetPageLimit(before);
  ASSERT_FALSE(endless.has_value());
  EXPECT_EQ(endless.error().Text(),
            "The list was not read to its end: it has more than 3 pages of 100 records.");
  // The limit counts requests sent: the read gives up after the third page without asking for a
  // fourth.
  EXPECT_EQ(api.Count() - calls, 3u);
}

// The listing's records read what the whole records read, page by page as the pages arrive, and fail as they do.
TEST(VirtualServerManager, ListedInstancesReadAsTheWholeRecords) {
  FakeAPI api;
  auto manager = NewVirtualServerManager(api.Rest());
  const std::string path = FakeAPI::Path("Account", "getVirtualGuests");
  // The record has a value for each member the listing shows, nested ones included. Its second tag
  // reference has no tag, which tests absence inside a list.
  const std::string server = R"({"id":7,"globalIdentifier":"g-7","hostname":"web","domain":"x.org","maxCpu":2,
    "maxMemory":4096,"primaryIpAddress":"169.1.2.3","primaryBackendIpAddress":"10.1.2.3","notes":"n",
    "datacenter":{"name":"dal13","longName":"Dallas 13"},"powerState":{"name":"Running","keyName":"RUNNING"},
    "activeTransaction":{"id":3,"transactionStatus":{"name":"RELOAD","friendlyName":"Reload"}},
    "billingItem":{"id":9,"recurringFee":"1.5","orderItem":{"id":4,"order":{"id":5,"userRecord":{"username":"ann","id":6}}}},
    "tagReferences":[{"tag":{"name":"web"}},{"id":1},{"tag":{"name":"prod"}}]})";
  api.Server.Route("GET", path, [&](const test_support::RecordedRequest& r) {
    const bool first = r.Query.find("resultLimit=0") != std::string::npos;
    const bool second = r.Query.find("resultLimit=100") != std::string::npos;
    // Page one is the full record plus one with only an id, so the comparison below covers both
    // present and absent members. Page two is the full record again, and the rest are empty.
    return Reply{200, {}, first ? "[" + server + R"(,{"id":8}])" : second ? "[" + server + "]" : "[]"};
  });
  auto whole = manager->ListInstances({});
  ASSERT_TRUE(whole.has_value()) << whole.error().Text();
  std::vector<std::size_t> pageSizes;
  std::vector<ListedInstance> listed;
  // The callback gets one page at a time by reference, so records needed after the read are copied
  // out here.
  auto read = manager->ListInstancePages({}, [&](std::vector<ListedInstance>& page) {
    pageSizes.push_back(page.size());
    listed.insert(listed.end(), page.begin(), page.end());
  });
  ASSERT_TRUE(read.has_value()) << read.error().Text();
  // The empty page that ends the read is not passed to the callback: three requests give two
  // calls, with 2 and 1 records.
  EXPECT_EQ(pageSizes, (std::vector<std::size_t>{2, 1}));
  ASSERT_EQ(listed.size(), whole->size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const auto& l = listed[i];
    const auto& w = (*whole)[i];
    EXPECT_EQ(l.id, w.id);
    EXPECT_EQ(l.globalIdentifier, w.globalIdentifier);
    EXPECT_EQ(l.hostname, w.hostname);
    EXPECT_EQ(l.domain, w.domain);
    EXPECT_EQ(l.maxCpu, w.maxCpu);
    EXPECT_EQ(l.maxMemory, w.maxMemory);
    EXPECT_EQ(l.primaryIpAddress, w.primaryIpAddress);
    EXPECT_EQ(l.primaryBackendIpAddress, w.primaryBackendIpAddress);
    // Presence is asserted to be equal before either side is dereferenced, so the check on one of
    // them is enough to read both. The blocks below follow the same pattern.
    ASSERT_EQ(l.datacenter.has_value(), w.datacenter.has_value());
    if (l.datacenter) {
      EXPECT_EQ(l.datacenter->member, w.datacenter->name);
    }
    ASSERT_EQ(l.powerState.has_value(), w.powerState.has_value());
    if (l.powerState) {
      EXPECT_EQ(l.powerState->member, w.powerState->name);
    }
    ASSERT_EQ(l.activeTransaction.has_value(), w.activeTransaction.has_value());
    if (l.activeTransaction) {
      // A listed record reaches a nested value through one "member" step per level: the first
      // stands for transactionStatus, the second for its name.
      EXPECT_EQ(l.activeTransaction->member->member, w.activeTransaction->transactionStatus->name);
    }
    ASSERT_EQ(l.billingItem.has_value(), w.billingItem.has_value());
    if (l.billingItem) {
      // The four steps are orderItem, order, userRecord and username.
      EXPECT_EQ(l.billingItem->member->member->member->member, w.billingItem->orderItem->order->userRecord->username);
    }
    ASSERT_EQ(l.tagReferences.has_value(), w.tagReferences.has_value());
    if (l.tagReferences) {
      ASSERT_EQ(l.tagReferences->size(), w.tagReferences->size());
      for (std::size_t t = 0; t < l.tagReferences->size(); ++t) {
        const auto& lt = (*l.tagReferences)[t].member;
        const auto& wt = (*w.tagReferences)[t].tag;
        // For the reference that has only an id, both sides must lack the tag; it keeps its place
        // in the list, so later indexes still match.
        ASSERT_EQ(lt.has_value(), wt.has_value());
        if (lt) {
          EXPECT_EQ(lt->member, wt->name);
        }
      }
    }
  }

  // A shown member of the wrong kind fails the read with the whole record's error.
  for (const char* bad : {R"([{"id":1,"maxCpu":"two"}])", R"([{"id":1,"datacenter":"dal13"}])",
                          R"([{"id":1,"billingItem":{"orderItem":{"order":{"userRecord":{"username":5}}}}}])"}) {
    api.Server.Route("GET", path, Reply{200, {}, bad});
    auto wholeFailed = manager->ListInstances({});
    auto listedFailed = manager->ListInstancePages({}, [](std::vector<ListedInstance>&) {});
    ASSERT_FALSE(wholeFailed.has_value()) << bad;
    ASSERT_FALSE(listedFailed.has_value()) << bad;
    // The texts must be equal, so a user sees the same message from either way of reading. The
    // three inputs put the wrong kind in a plain member, in place of an object, and four levels
    // down in the username.
    EXPECT_EQ(listedFailed.error().Text(), wholeFailed.error().Text()) << bad;
  }
}

TEST(VirtualServerManager, ListsOverXmlRpcCarryTheSameOptions) {
  FakeAPI api;
  // Over XML-RPC the path names only the service and the method travels in the body. The reply is
  // an empty array, so the page loop ends after one request.
  api.Server.Route("POST", "/xmlrpc/v3.1/Dravine_Account",
                   Reply{200, {}, "<?xml version=\"1.0\"?><methodResponse><params><param><value><array><data/>"
                                  "</array></value></param></params></methodResponse>"});
  InstanceQuery q;
  q.CPU = 2;
  auto guests = NewVirtualServerManager(api.XmlRpc())->ListInstances(q);
  ASSERT_TRUE(guests.has_value()) << guests.error().Text();
  const std::string body = api.Server.Requests().back().Body;
  EXPECT_NE(body.find("<methodName>getVirtualGuests</methodName>"), std::string::npos) << body;
  // The page limit is a struct here, with the count in its own "limit" member, where REST sends
  // the text "0,100".
  EXPECT_NE(body.find("<name>resultLimit</name><value><struct><member><name>limit</name><value><int>100</int>"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("<name>maxCpu</name>"), std::string::npos) << body;
}

TEST(VirtualServerManager, LikedInstanceCopiesTheServerIntoTheTemplate) {
  FakeAPI api;
  auto manager = NewVirtualServerManager(api.Rest());
  api.Server.Route("GET", FakeAPI::Path("Virtual_Guest", "getObject", 5),
                   Reply{200, {}, R"({"id":5,"hostname":"web","domain":"x.org","datacenter":{"name":"dal13"},
                      "maxCpu":4,"maxMemory":2048,"hourlyBillingFlag":true,"localDiskFlag":false,
                      "networkComponents":[{"maxSpeed":1000},{"maxSpeed":10}],"operatingSystemReferenceCode":"UBUNTU"})"});
  datatypes::Virtual_Guest tmpl;
  // The template starts with values the server's record does not supply, to show that copying
  // clears them instead of merging: the id, the user data and the script address must all be gone
  // afterwards.
  tmpl.id = 99;
  tmpl.userData = std::vector<datatypes::Virtual_Guest_Attribute>{};
  tmpl.postInstallScriptUri = "https://old";
  auto liked = manager->GetLikedInstance(tmpl, 5);
  ASSERT_TRUE(liked.has_value()) << liked.error().Text();
  EXPECT_FALSE(tmpl.id.has_value());
  // The server reports maxCpu, but the template takes the number as startCpus.
  EXPECT_EQ(tmpl.startCpus, 4);
  EXPECT_EQ(tmpl.maxMemory, 2048);
  EXPECT_EQ(tmpl.hostname, "web");
  ASSERT_NE(tmpl.datacenter.get(), nullptr);
  EXPECT_EQ(tmpl.datacenter->name, "dal13");
  EXPECT_EQ(tmpl.localDiskFlag, false);
  EXPECT_FALSE(tmpl.postInstallScriptUri.has_value());  // absent is copied as absent
  EXPECT_FALSE(tmpl.userData.has_value());
  ASSERT_TRUE(tmpl.networkComponents.has_value());
  // Only the first network component is taken over: the speed 1000 stays and the 10 is dropped.
  ASSERT_EQ(tmpl.networkComponents->size(), 1u);
  EXPECT_EQ(tmpl.networkComponents->front().maxSpeed, 1000);
  EXPECT_EQ(liked->startCpus, 4);
  EXPECT_EQ(api.Last().Mask, std::string("mask[") + kLikedInstanceMask + "]");

  api.Server.Route("GET", FakeAPI::Path("Virtual_Guest", "getObject", 6),
                   Reply{404, {}, R"({"error":"Unable to find object with id of '6'.","code":"Dravine_Exception_ObjectNotFound"})"});
  datatypes::Virtual_Guest untouched;
  untouched.id = 1;
  auto missing = manager->GetLikedInstance(untouched, 6);
  ASSERT_FALSE(missing.has_value());
  EXPECT_NE(missing.error().Text().find("Dravine_Exception_ObjectNotFound"), std::string::npos);
  // A failed fetch leaves the caller's template as it was, so copying may start only once the
  // server has been read.
  EXPECT_EQ(untouched.id, 1);
}

// A clock that moves only when slept on, and remembers each sleep.
class ScriptedClock final : public Clock {
 public:
  TimePoint Now() override { return now; }
  void Sleep(std::chrono::steady_clock::duration d) override {
    sleeps.push_back(d);
    now += d;
  }
  // Starting at one hour keeps a deadline slightly before now a positive time point.
  TimePoint now{std::chrono::hours(1)};
  std::vector<std::chrono::steady_clock::duration> sleeps;
};

TEST(VirtualServerManager, ReadinessOutcomes) {
  using namespace std::chrono_literals;
  FakeAPI api;
  auto sess = api.Rest();
  // The clock is a member of the concrete class, so the test needs that type and not the interface
  // the factory returns.
  auto manager = std::dynamic_pointer_cast<virtualServerManager>(NewVirtualServerManager(sess));
  ASSERT_NE(manager, nullptr);
  const std::string objectPath = FakeAPI::Path("Virtual_Guest", "getObject", 7);
  const std::string pingPath = FakeAPI::Path("Virtual_Guest", "isPingable", 7);
  const std::string provisioned = R"("provisionDate":"2024-01-01T00:00:00Z")";
  struct Case {
    std::string name;
    std::string guest;
    Reply ping;
    std::chrono::milliseconds left;  // deadline minus now
    bool ready;
    std::string message;
    bool error;
    std::size_t sleeps;
    std::chrono::milliseconds lastSleep;
  };
  // A deadline equal to now still allows one check, as "ready" shows with 0ms. HALTED and PAUSED
  // are settled without a ping error although their ping would answer 500, and HALTED does not use
  // its 5000ms. A reload counts only when both transaction ids are present and equal: 3 and 3
  // wait, while 3 and 4, or two absent ids, do not.
  const Case cases[] = {
      {"ready", "{" + provisioned + R"(,"powerState":{"keyName":"RUNNING"}})", Reply{200, {}, "true"}, 0ms, true, "",
       false, 0, 0ms},
      {"no power state pings", "{" + provisioned + "}", Reply{200, {}, "false"}, 0ms, false,
       "Virtual guest instance 7 is not reachable.", false, 0, 0ms},
      {"halted", "{" + provisioned + R"(,"powerState":{"keyName":"HALTED"}})", Reply{500, {}, "{}"}, 5000ms, false,
       "Virtual guest instance 7 is power off.", false, 0, 0ms},
      {"paused", "{" + provisioned + R"(,"powerState":{"keyName":"PAUSED"}})", Reply{500, {}, "{}"}, 0ms, false,
       "Virtual guest instance 7 is paused.", false, 0, 0ms},
      {"ping fails", "{" + provisioned + "}", Reply{500, {}, R"({"error":"down","code":"Dravine_Exception_Public"})"},
       0ms, false, "Failed to reach virtual guest instance 7.", true, 0, 0ms},
      {"past deadline, not provisioned", "{}", Reply{200, {}, "true"}, -1ms, false,
       "Virtual guest instance 7 is loading operating system.", false, 0, 0ms},
      {"reloading until the deadline", "{" + provisioned + R"(,"activeTransaction":{"id":3},"lastOperatingSystemReload":{"id":3}})",
       Reply{200, {}, "true"}, 2500ms, false, "Virtual guest instance 7 is loading operating system.", false, 3, 500ms},
      {"other transaction is no reload", "{" + provisioned + R"(,"activeTransaction":{"id":3},"lastOperatingSystemReload":{"id":4}})",
       Reply{200, {}, "true"}, 2500ms, true, "", false, 0, 0ms},
      {"absent ids are unequal", "{" + provisioned + R"(,"activeTransaction":{},"lastOperatingSystemReload":{}})",
       Reply{200, {}, "true"}, 2500ms, true, "", false, 0, 0ms},
  };
  for (const auto& c : cases) {
    api.Server.Route("GET", objectPath, Reply{200, {}, c.guest});
    api.Server.Route("GET", pingPath, c.ping);
    auto clock = std::make_shared<ScriptedClock>();
    // Each case gets a fresh clock, so its sleeps start from none; it has to be in place before
    // the loop runs.
    manager->Clock = clock;
    auto [ready, message, error] = manager->InstanceIsReady(7, clock->now + c.left);
    EXPECT_EQ(ready, c.ready) << c.name;
    EXPECT_EQ(message, c.message) << c.name;
    EXPECT_EQ(error.has_value(), c.error) << c.name;
    EXPECT_EQ(clock->sleeps.size(), c.sleeps) << c.name;
    for (std::size_t i = 0; i < clock->sleeps.size(); ++i) {
      // A sleep lasts at most one second and no longer than the time left: 2500ms gives 1s, 1s and
      // 500ms, hence three sleeps with 500ms as the last.
      EXPECT_LE(clock->sleeps[i], 1s) << c.name;
    }
    if (!clock->sleeps.empty()) {
      EXPECT_EQ(clock->sleeps.back(), c.lastSleep) << c.name;
    }
  }
  // The first request recorded is the first case's fetch of the guest; later ones may be pings,
  // which is why the front is decoded.
  EXPECT_EQ(testing::Decode(api.Server.Requests().front()).Mask, std::string("mask[") + kReadinessMask + "]");

  api.Server.Route("GET", objectPath, Reply{404, {}, R"({"error":"gone","code":"Dravine_Exception_ObjectNotFound"})"});
  auto [ready, message, error] = manager->InstanceIsReady(7, SteadyClock()->Now());
  EXPECT_FALSE(ready);
  // The message is a fixed text for the user, while the API's own words are kept in the error
  // beside it.
  EXPECT_EQ(message, "Failed to get this virtual guest instance.");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->Text().find("gone"), std::string::npos);
}

TEST(VirtualServerManager, DeadlinesSaturate) {
  using namespace std::chrono_literals;
  const Clock::TimePoint now{1000s};
  EXPECT_EQ(DeadlineAfter(now, 5s), now + 5s);
  EXPECT_EQ(DeadlineAfter(now, 0s), now);
  // A negative wait is treated as zero and does not move the deadline into the past.
  EXPECT_EQ(DeadlineAfter(now, -5s), now);
  // The largest count of seconds does not fit the clock's finer unit, so a plain addition would
  // overflow; the result stops at the latest time point instead.
  EXPECT_EQ(DeadlineAfter(now, std::chrono::seconds::max()), Clock::TimePoint::max());
  // Here the wait itself is small and it is the sum that overflows: 10s are added with only 1s of
  // room left.
  EXPECT_EQ(DeadlineAfter(Clock::TimePoint::max() - 1s, 10s), Clock::TimePoint::max());
}

}  // namespace
}  // namespace managers
