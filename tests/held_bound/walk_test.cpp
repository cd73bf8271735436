// Every way a run decodes its replies and every output form that holds them, walked under one tiny bound of
// held records: each refuses (TooManyItemsError, or the bound passed, which fails the run), writes nothing,
// and never holds past the bound. The program counts its own heap, so a list of reply items kept outside
// the held containers shows as heap grown past the bound even where something else refuses in the end.
#include <malloc.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "api/clients/api_client.hpp"
#include "cliapp/app.hpp"
#include "api/clients/paging.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/paging/held_items.hpp"
#include "common/rest/rest.hpp"
#include "configuration/core_config/repository.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "infra/datatypes/json.hpp"
#include "infra/datatypes/result.hpp"
#include "infra/session/session.hpp"
#include "net/http/transport.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/catalog/api/api.hpp"
#include "plugins/catalog/commands/commands.hpp"
#include "plugins/catalog/commands/specs.hpp"
#include "plugins/catalog/models/models.hpp"
#include "plugins/common/client.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/managers/frame.hpp"
#include "plugins/dravine/metadata/records.hpp"
#include "plugins/dravine/plugin/action_table.hpp"
#include "plugins/dravine/plugin/plugin.hpp"
#include "plugins/kerrow/commands/commands.hpp"
#include "plugins/kerrow/commands/specs.hpp"
#include "support/fake_server.hpp"
#include "support/held_bound.hpp"
#include "support/many_items.hpp"
#include "support/scoped_config_home.hpp"
#include "support/scoped_env.hpp"
#include "terminal/table.hpp"
#include "terminal/ui.hpp"
#include "test_records.hpp"

// The heap in use and its peak since the last reset: every block this program's code takes through new.
namespace {
std::atomic<std::int64_t> heapInUse{0};
std::atomic<std::int64_t> heapPeak{0};

void* counted(void* block) {
  if (block == nullptr) throw std::bad_alloc();
  const auto now = heapInUse.fetch_add(static_cast<std::int64_t>(malloc_usable_size(block))) +
                   static_cast<std::int64_t>(malloc_usable_size(block));
  auto peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
  return block;
}
void released(void* block) noexcept {
  if (block == nullptr) return;
  heapInUse.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(block)));
  std::free(block);
}
std::size_t alignedSize(std::size_t size, std::align_val_t align) {
  const auto a = static_cast<std::size_t>(align);
  return (size + a - 1) / a * a;
}
}  // namespace

void* operator new(std::size_t size) { return counted(std::malloc(size ? size : 1)); }
void* operator new[](std::size_t size) { return counted(std::malloc(size ? size : 1)); }
void* operator new(std::size_t size, std::align_val_t align) {
  return counted(std::aligned_alloc(static_cast<std::size_t>(align), alignedSize(size ? size : 1, align)));
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return counted(std::aligned_alloc(static_cast<std::size_t>(align), alignedSize(size ? size : 1, align)));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new[](size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept { released(block); }
void operator delete[](void* block) noexcept { released(block); }
void operator delete(void* block, std::size_t) noexcept { released(block); }
void operator delete[](void* block, std::size_t) noexcept { released(block); }
void operator delete(void* block, std::align_val_t) noexcept { released(block); }
void operator delete[](void* block, std::align_val_t) noexcept { released(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { released(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { released(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { released(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { released(block); }

namespace held_bound_walk_test {
namespace {

using test_support::FakeServer;
using test_support::Reply;

// Items of a reply: a few thousand empty ones, each far smaller than the record, row or text it becomes.
constexpr std::size_t kItems = 20000;
// What the counts leave below the bound when a walk starts: a small part of what the items become.
constexpr std::uint64_t kRoom = 256 << 10;
// The heap a walk may take beyond what the bound allows: the reply's own text as it is read and decoded, the
// fake server's copy, a row being made.
constexpr std::int64_t kSlack = 512 << 10;

// A record of a few members, about the size of a listed platform record.
struct Item {
  std::string ID, Name, Kind, State, Region, Group, Created, Updated;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &Item::ID},         jsonrec::Field{"name", &Item::Name},
                           jsonrec::Field{"kind", &Item::Kind},     jsonrec::Field{"state", &Item::State},
                           jsonrec::Field{"region", &Item::Region}, jsonrec::Field{"group", &Item::Group},
                           jsonrec::Field{"created", &Item::Created}, jsonrec::Field{"updated", &Item::Updated}};
  }
};
}  // namespace
}  // namespace held_bound_walk_test

// A held item owns no more than its decoder charges (it has no lists).
template <>
struct paging::HeapOf<held_bound_walk_test::Item> : paging::OwnsNoMore {};

namespace held_bound_walk_test {
namespace {

struct Page {
  std::vector<Item> Items;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"items", &Page::Items}}; }
};

std::string keyedItems(std::size_t count) {
  std::string text = "{";
  for (std::size_t i = 0; i < count; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\":{}";
  return text + "}";
}

// What a walk wrote where the user sees it: the UI's streams and "results.csv".
struct Written {
  std::istringstream in;
  std::ostringstream out, err;
  std::unique_ptr<terminal::UI> ui = terminal::NewUI(in, out, err);
};

errs::Result<> decoded(const errs::Result<>& result) { return result; }
template <class T>
errs::Result<> decoded(const errs::Result<T>& result) {
  if (!result) return errs::Fail(result.error());
  return {};
}
errs::Result<> sent(const clients::SendResult& result) {
  if (result.Error) return errs::Fail(*result.Error);
  return {};
}

// A walk: decodes the fake's reply of kItems empty items, or takes the given records, into what it holds
// and writes, as a command would.
struct Walk {
  const char* name;
  std::function<errs::Result<>(Written&)> run;
};

class HeldBoundWalk : public test_support::HeldBoundTest {
 protected:
  HeldBoundWalk() {
    server_.Route("GET", "/items", Reply{200, {{"Content-Type", "application/json"}}, body_});
    server_.Route("GET", "/resources", Reply{200, {{"Content-Type", "application/json"}}, "{\"resources\":" + body_ + "}"});
    env_.Unset("KERROW_ENDPOINT");
    config_ = core_config::NewCoreConfig([](const errs::Error& err) { ADD_FAILURE() << err.Text(); });
    context_ = plugin::createPluginContext(home_.Sub("plugins/p"), config_);
  }

  plugincommon::Client pluginClient() const {
    return plugincommon::Client(server_.URL(), context_,
                                plugincommon::ClientOptions{.UserAgent = "ua", .EndpointOverrideEnv = "", .T = paging::Fill});
  }

  std::vector<Walk> walks() {
    const std::string base = server_.URL();
    return {
        // The decoders.
        {"a list read from its text",
         [this](Written&) {
           std::vector<Item> items;
           return decoded(jsonrec::FromScanned(body_, items));
         }},
        {"a list read from a parsed value",
         [this](Written&) {
           std::vector<Item> items;
           return decoded(jsonrec::FromJson(parsed_, items));
         }},
        {"a list member of a page",
         [this](Written&) {
           Page page;
           return decoded(jsonrec::Unmarshal("{\"items\":" + body_ + "}", page));
         }},
        {"a map read from its text",
         [this](Written&) {
           std::map<std::string, Item> items;
           return decoded(jsonrec::FromScanned(keyed_, items));
         }},
        {"an infrastructure list read whole",
         [this](Written&) -> errs::Result<> {
           std::vector<datatypes::testing::Order_Guest_Upgrade> items;
           datatypes::DecodeState st("json");
           datatypes::Out(items).Decode(datatypes::ReadJSON(body_)->Root(), st);
           if (st.Failed()) return errs::Fail(*st.Error());
           return {};
         }},
        {"an infrastructure list read item by item",
         [this](Written&) -> errs::Result<> {
           std::vector<datatypes::testing::Order_Guest_Upgrade> items;
           datatypes::DecodeState st("json");
           (void)datatypes::ReadJSONItems(body_, [&](const datatypes::Source& item) { datatypes::Out(items).DecodeItem(item, st); });
           if (st.Failed()) return errs::Fail(*st.Error());
           return {};
         }},
        {"the core's paged walk",
         [this](Written&) {
           auto client = clients::NewAPIClient(rest::NewClient(), config_);
           client->BaseURL = [url = server_.URL()] { return url; };
           return sent(client->GetPaginated<Item>("/resources", *clients::NewRCPaginatedResources<Item>(),
                                                   [](const Item&) { return true; }));
         }},
        {"a plug-in's paged list",
         [this, base](Written&) { return decoded(pluginClient().GetPaginatedList<Item>(base + "/resources")); }},
        {"a dv list read whole",
         [this](Written&) {
           struct Handle {
             std::int64_t Page(std::int64_t, std::int64_t offset) const { return offset; }
           };
           return decoded(managers::ReadAllPages<Item>(Handle{}, [this](std::int64_t offset) -> errs::Result<std::vector<Item>> {
             std::vector<Item> page;
             if (offset > 0) return page;
             if (auto read = jsonrec::FromScanned(body_, page); !read) return errs::Fail(read.error());
             return page;
           }));
         }},
        // The output forms, from records already held.
        {"a table",
         [this](Written& w) {
           auto table = w.ui->Table({"ID", "NAME", "KIND"});
           for (const auto& item : items_) table->Add({item.ID, item.Name, item.Kind});
           table->Print();
           return errs::Result<>{};
         }},
        {"a held JSON list",
         [this](Written& w) {
           uihelpers::HeldJSONList json;
           for (const auto& item : items_) json.Add(jsonrec::Marshal(item));
           json.Write(*w.ui);
           return errs::Result<>{};
         }},
        {"a dv listing kept for its order",
         [this](Written& w) {
           dravine::frame::ListedRows rows({"id", "name"});
           for (const auto& item : items_) {
             rows.Add(item, dravine::frame::ListingRank{}, [](const Item& i, const std::string&) { return i.ID; });
           }
           rows.Print(*w.ui, {"ID", "NAME"});
           return errs::Result<>{};
         }},
        {"catalog's CSV file",
         [this](Written& w) { return catalog::commands::SaveToCSV(*w.ui, entries_, {}, {}); }},
        // A paged walk straight into each output form, as the plug-ins' listings run.
        {"a plug-in's paged walk into a table",
         [this, base](Written& w) {
           auto table = w.ui->Table({"ID", "NAME", "KIND", "STATE", "REGION", "GROUP", "CREATED", "UPDATED"});
           auto walked = pluginClient().GetPaginated(base + "/resources", [&](std::string_view item) -> errs::Result<bool> {
             Item record;
             if (auto read = jsonrec::FromScanned(item, record); !read) return errs::Fail(read.error());
             table->Add({record.ID, record.Name, record.Kind, record.State, record.Region, record.Group, record.Created,
                         record.Updated});
             return true;
           });
           if (walked) table->Print();
           return walked;
         }},
        {"a plug-in's paged walk into a held JSON list",
         [this, base](Written& w) {
           uihelpers::HeldJSONList json;
           auto walked = pluginClient().GetPaginated(base + "/resources", [&](std::string_view item) -> errs::Result<bool> {
             Item record;
             if (auto read = jsonrec::FromScanned(item, record); !read) return errs::Fail(read.error());
             json.Add(jsonrec::Marshal(record));
             return true;
           });
           if (walked) json.Write(*w.ui);
           return walked;
         }},
        {"a plug-in's paged list into catalog's CSV file",
         [this, base](Written& w) -> errs::Result<> {
           auto listed = pluginClient().GetPaginatedList<catalog::models::Entry>(base + "/resources");
           if (!listed) return errs::Fail(listed.error());
           return catalog::commands::SaveToCSV(*w.ui, *listed, {}, {});
         }},
    };
  }

  const std::string body_ = test_support::EmptyItems(kItems);
  const std::string keyed_ = keyedItems(kItems);
  const jsonrec::Json parsed_ = jsonrec::Json::parse(body_);
  // The records the output forms are given, each with texts of their own (a CSV line of some length).
  const std::vector<Item> items_ = [] {
    Item item;
    item.ID = std::string(40, 'i');
    item.Name = "n";
    item.Kind = "k";
    return std::vector<Item>(kItems, item);
  }();
  const std::vector<catalog::models::Entry> entries_ = [] {
    catalog::models::Entry entry;
    entry.ID = std::string(40, 'i');
    return std::vector<catalog::models::Entry>(kItems, entry);
  }();

  FakeServer server_;
  test_support::ScopedConfigHome home_;
  test_support::ScopedEnv env_;
  std::shared_ptr<core_config::Repository> config_;
  std::shared_ptr<plugin::PluginContext> context_;
};

TEST_F(HeldBoundWalk, EveryDecodingAndOutputFormRefusesPastATinyBoundAndHoldsNoMore) {
  test_support::ScopedTempDir folder;  // where the CSV file would be written
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  for (const Walk& walk : walks()) {
    {
      Written w;
      paging::BoundHeld(true);
      paging::SetHeld({0, paging::kHeldBaseBytes - kRoom});
      const std::int64_t before = heapInUse.load();
      heapPeak.store(before);
      const auto result = walk.run(w);
      const std::int64_t grown = heapPeak.load() - before;
      const std::uint64_t received = paging::Held().received;

      // Refused: by the error, or by the bound passed, which fails the run.
      EXPECT_TRUE(paging::HeldOver()) << walk.name;
      if (!result) {
        EXPECT_TRUE(result.error().Is<paging::TooManyItemsError>()) << walk.name << ": " << result.error().Text();
      }
      // Nothing written.
      EXPECT_EQ(w.out.str(), "") << walk.name;
      EXPECT_FALSE(std::filesystem::exists("results.csv")) << walk.name;
      // Never more held than the bound allowed: what was left, and 32 bytes for each byte received.
      EXPECT_LE(grown, static_cast<std::int64_t>(kRoom + paging::kHeldPerReceivedByte * received) + kSlack)
          << walk.name << " (received " << received << " bytes)";
    }
    paging::BoundHeld(false);
    paging::SetHeld({});
    std::filesystem::remove("results.csv");
  }
  std::filesystem::current_path(previous);
}

// Catalog's listing of its items as trees: each tree is charged for what it owns, so a few trees of many nodes
// pass a bound that their own size in the list leaves room for.
TEST_F(HeldBoundWalk, CatalogsTreesAreChargedForTheirNodes) {
  std::string item = "{\"a\":[";
  for (int i = 0; i < 50; ++i) item += i ? ",{}" : "{}";
  item += "]}";
  std::string body = "{\"resources\":[";
  for (int i = 0; i < 200; ++i) body += (i ? "," : "") + item;
  body += "]}";
  server_.Route("GET", "/api/v1", Reply{200, {{"Content-Type", "application/json"}}, body});
  env_.Set("RESOURCE_CATALOG_ENDPOINT", server_.URL());
  auto repository = catalog::api::NewResourceCatalogRepository(context_);

  // The room left once the reply is in: far more than the list's own storage (a node for each item),
  // far less than the trees.
  constexpr std::uint64_t room = 64 << 10;
  paging::BoundHeld(true);
  paging::SetHeld({0, paging::kHeldBaseBytes - room + paging::kHeldPerReceivedByte * body.size()});
  auto listed = repository->SearchRaw(std::nullopt, false);
  ASSERT_FALSE(listed) << listed->size() << " trees kept";
  EXPECT_TRUE(listed.error().Is<paging::TooManyItemsError>()) << listed.error().Text();
}

// An infrastructure record's boxed member is charged as it is made: a list whose own storage fits the room
// left is refused once the boxes do not.
TEST_F(HeldBoundWalk, BoxedRecordsAreChargedAsTheyAreDecoded) {
  using datatypes::testing::Order;
  using datatypes::testing::Tag;
  constexpr std::size_t items = 1000;
  std::string body = "[";
  for (std::size_t i = 0; i < items; ++i) body += i ? ",{\"tag\":{}}" : "{\"tag\":{}}";
  body += "]";
  const std::uint64_t list = items * sizeof(Order);
  const std::uint64_t boxes = items * (sizeof(Tag) + paging::kBlockHeaderBytes);
  paging::BoundHeld(true);
  paging::SetHeld({0, paging::kHeldBaseBytes - list - boxes / 2});
  std::vector<Order> orders;
  datatypes::DecodeState st("json");
  datatypes::Out(orders).Decode(datatypes::ReadJSON(body)->Root(), st);
  ASSERT_TRUE(st.Failed());
  EXPECT_TRUE(st.Error()->Is<paging::TooManyItemsError>()) << st.Error()->Text();
}

// A command of a plug-in's table, made anew for each run.
struct TableCommand {
  std::string family;
  plugincommon::CommandSpec spec;
  std::function<std::unique_ptr<plugincommon::Command>()> make;
};

std::vector<TableCommand> tableCommands(std::string family, std::span<const plugincommon::CommandSpec> specs,
                                        std::vector<std::unique_ptr<plugincommon::Command>> (*commands)()) {
  std::vector<TableCommand> out;
  for (std::size_t i = 0; i < specs.size(); ++i) {
    out.push_back({family, specs[i], [commands, i] { return std::move(commands()[i]); }});
  }
  return out;
}

// The words a command's usage names before its first option (an "A or B" is one word), as placeholders.
std::vector<std::string> positionalWords(const plugincommon::CommandSpec& spec) {
  std::istringstream usage{std::string(spec.Usage)};
  std::vector<std::string> words;
  bool afterName = false;
  for (std::string word; usage >> word;) {
    if (!afterName) {
      afterName = word == spec.Name;
      continue;
    }
    if (word.starts_with('[')) break;
    if (word == "or") {
      usage >> word;
      continue;
    }
    words.push_back("x");
  }
  return words;
}

// The output forms a command offers: its default one, and each form its output option's text names.
std::vector<std::vector<std::string>> outputForms(const plugincommon::CommandSpec& spec) {
  std::vector<std::vector<std::string>> forms{{}};
  for (const auto& flag : spec.Flags) {
    if (flag.Name != "output") continue;
    std::string usage(flag.Usage);
    for (auto& c : usage) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* form : {"json", "csv"}) {
      if (usage.find(form) != std::string::npos) forms.push_back({"--output", form});
    }
  }
  return forms;
}

// Every command of the plug-ins' tables, in each output form it offers, against a fake that answers every
// request with a reply of many empty items, under one tiny bound: a listing added to a table is walked with
// the others.
class HeldBoundTableWalk : public test_support::HeldBoundTest {
 protected:
  HeldBoundTableWalk() {
    server_.Otherwise([this](const test_support::RecordedRequest&) {
      return Reply{200, {{"Content-Type", "application/json"}}, body_};
    });
    for (const char* name : {"RESOURCE_CATALOG_ENDPOINT", "KERROW_ENDPOINT", "IAM_ENDPOINT", "RESOURCE_CONTROLLER_ENDPOINT",
                             "RESOURCE_MANAGER_ENDPOINT", "CF_ADMIN_ENDPOINT"}) {
      env_.Set(name, server_.URL());
    }
    std::filesystem::create_directories(home_.Path() / ".cf");
    std::ofstream(home_.Path() / ".cf" / "config.json")
        << "{\"ConfigVersion\":3,\"Target\":\"" << server_.URL() << "\",\"APIVersion\":\"2.150.0\","
        << "\"AccessToken\":\"bearer cf-token\",\"RefreshToken\":\"cf-refresh\","
        << "\"OrganizationFields\":{\"GUID\":\"org\",\"Name\":\"my-org\"},"
        << "\"SpaceFields\":{\"GUID\":\"space\",\"Name\":\"my-space\"}}";
    exit_ = cliapp::OsExiter();
    cliapp::OsExiter() = [](int) {};
  }
  ~HeldBoundTableWalk() override { cliapp::OsExiter() = exit_; }

  // Runs one command line under the tiny bound: refused, it wrote nothing of the items (a table or list of
  // them repeats a line), and it never held more than the bound allowed.
  static void walkOne(const std::string& name, const Written& w, const std::function<errs::Result<>()>& run,
                      std::set<std::string>& refused) {
    paging::BoundHeld(true);
    paging::SetHeld({0, paging::kHeldBaseBytes - kRoom});
    const std::int64_t before = heapInUse.load();
    heapPeak.store(before);
    const errs::Result<> result = run();
    const std::int64_t grown = heapPeak.load() - before;
    const std::uint64_t received = paging::Held().received;
    if (paging::HeldOver() || (!result && result.error().Is<paging::TooManyItemsError>())) {
      refused.insert(name);
      std::set<std::string> lines;
      std::istringstream out(w.out.str());
      for (std::string line; std::getline(out, line);) {
        EXPECT_TRUE(line.empty() || lines.insert(line).second) << name << " wrote items: " << line;
      }
    }
    EXPECT_LE(grown, static_cast<std::int64_t>(kRoom + paging::kHeldPerReceivedByte * received) + kSlack)
        << name << " (received " << received << " bytes)";
    paging::BoundHeld(false);
    paging::SetHeld({});
  }

  // Logged in, an account, a resource group and a Cloud Foundry org and space targeted; the Cloud Foundry
  // one the public one or a Kerrow.
  void logIn(bool kerrow) {
    std::ofstream(home_.Path() / "config.json")
        << "{\"APIEndpoint\":\"" << server_.URL() << "\",\"CloudType\":\"public\",\"CloudName\":\"veltric\","
        << "\"Region\":\"us-south\",\"IAMEndpoint\":\"" << server_.URL() << "\","
        << "\"IAMToken\":\"Bearer eyJhbGciOiJub25lIn0.eyJpYW1faWQiOiJJQk1pZC0xIiwiZXhwIjo0MTAyNDQ0ODAwfQ.sig\","
        << "\"IAMRefreshToken\":\"refresh\",\"Account\":{\"GUID\":\"acc\",\"Name\":\"A\",\"Owner\":\"o\"},"
        << "\"ResourceGroup\":{\"GUID\":\"rg\",\"Name\":\"dev\"},\"KerrowTargeted\":" << (kerrow ? "true" : "false")
        << ",\"CheckCLIVersionDisabled\":true,\"UsageStatsDisabled\":true}";
    config_ = core_config::NewCoreConfig([](const errs::Error& err) { ADD_FAILURE() << err.Text(); });
    context_ = plugin::createPluginContext(home_.Sub("plugins/p"), config_);
  }

  // Runs the command line in the command's own application, as its plug-in does; the command's result.
  errs::Result<> run(const TableCommand& table, const std::vector<std::string>& args, Written& w) {
    auto command = table.make();
    const auto metadata = command->GetMetadata();
    std::shared_ptr<terminal::UI> ui = std::move(w.ui);
    std::optional<errs::Result<>> ran;
    cliapp::App app;
    app.Name = table.family;
    app.ReturnUsageErrors = true;
    app.Writer = &w.out;
    app.ErrWriter = &w.err;
    cliapp::Command c;
    c.Name = metadata.Name;
    c.Flags = metadata.Flags;
    c.Action = [&](cliapp::Context& ctx) -> errs::Result<> {
      command->Setup(ui, context_);
      ran = command->Run(ctx);
      return {};
    };
    app.Commands.push_back(std::move(c));
    std::vector<std::string> words{table.family, metadata.Name};
    words.insert(words.end(), args.begin(), args.end());
    auto parsed = app.Run(words);
    if (ran) return *ran;
    return parsed;
  }

  const std::string body_ = test_support::EmptyItems(kItems, "resources");
  const std::string dvBody_ = test_support::EmptyItems(kItems);
  FakeServer server_;
  test_support::ScopedConfigHome home_;
  test_support::ScopedEnv env_;
  std::shared_ptr<core_config::Repository> config_;
  std::shared_ptr<plugin::PluginContext> context_;
  cliapp::ExitFunc exit_;
};

TEST_F(HeldBoundTableWalk, EveryPluginCommandInEachOutputFormRefusesPastATinyBoundOrHoldsNoMore) {
  test_support::ScopedTempDir folder;  // where a command's file would be written
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  std::vector<TableCommand> commands = tableCommands("catalog", catalog::commands::CommandSpecs(), catalog::commands::getCommands);
  for (auto& command : tableCommands("kerrow", kerrow::commands::CommandSpecs(), kerrow::commands::getCommands)) {
    commands.push_back(std::move(command));
  }
  std::set<std::string> refused;
  for (const bool kerrow : {false, true}) {
    logIn(kerrow);
    for (const TableCommand& command : commands) {
      for (const auto& form : outputForms(command.spec)) {
        std::vector<std::string> args = positionalWords(command.spec);
        args.insert(args.end(), form.begin(), form.end());
        std::string name = command.family + " " + std::string(command.spec.Name);
        if (kerrow) name = "(Kerrow targeted) " + name;
        for (const auto& word : args) name += " " + word;
        Written w;
        walkOne(name, w, [&] { return run(command, args, w); }, refused);
      }
    }
  }
  std::filesystem::current_path(previous);
  // The walk reached the listings: the fake's items were read, past the bound.
  EXPECT_TRUE(refused.contains("catalog search x --output json")) << ::testing::PrintToString(refused);
  EXPECT_TRUE(refused.contains("kerrow environments")) << ::testing::PrintToString(refused);
}

// A leaf command of the dv records: the words that reach it, and its record.
struct DvCommand {
  std::vector<std::string> words;
  const dravine::metadata::CommandRecord* record;
};

std::vector<DvCommand> dvCommands() {
  namespace md = dravine::metadata;
  std::vector<DvCommand> out;
  for (const auto& top : md::MetadataCommands()) {
    const std::string group(md::Text(top.Name));
    if (top.SubcommandCount == 0) {
      out.push_back({{"dv", group}, &top});
      continue;
    }
    for (const auto& sub : md::Subcommands(top)) out.push_back({{"dv", group, std::string(md::Text(sub.Name))}, &sub});
  }
  return out;
}

// A dv command's arguments: "1" for each word its usage's first line names outside brackets, a value for each option its text
// marks required, and force where it would ask to confirm.
std::vector<std::string> dvArguments(const dravine::metadata::CommandRecord& record) {
  namespace md = dravine::metadata;
  std::string_view usage = md::Text(record.Usage);
  std::istringstream line{std::string(usage.substr(0, usage.find('\n')))};
  std::vector<std::string> args;
  bool afterName = false;
  int bracketed = 0;
  for (std::string word; line >> word;) {
    if (!afterName) {
      afterName = word == md::Text(record.Name);
      continue;
    }
    const bool opens = word.starts_with('['), closes = word.ends_with(']') || word.ends_with("].");
    if (bracketed == 0 && !opens) args.push_back("1");
    bracketed += (opens ? 1 : 0) - (closes ? 1 : 0);
  }
  for (const auto& flag : md::Flags(record)) {
    std::string_view name = md::Text(flag.Name);
    if (const auto comma = name.rfind(','); comma != std::string_view::npos) name.remove_prefix(comma + 1);
    while (name.starts_with(' ')) name.remove_prefix(1);
    const std::string option = (name.size() == 1 ? "-" : "--") + std::string(name);
    if (name == "force") {
      args.push_back(option);
    } else if (md::Text(flag.Description).find("[required]") != std::string_view::npos) {
      args.push_back(option);
      switch (flag.Kind) {
        case md::FlagKind::Bool:
          break;
        case md::FlagKind::String:
        case md::FlagKind::StringList:
          args.push_back("x");
          break;
        case md::FlagKind::Int:
        case md::FlagKind::Float:
        case md::FlagKind::IntList:
          args.push_back("1");
          break;
      }
    }
  }
  return args;
}

// Every dv command bound in the plug-in's action table, run as its dispatcher runs it on a REST session on a
// fake whose every answer is a list of many empty records: a listing added to the records is walked with
// the others.
TEST_F(HeldBoundTableWalk, EveryDvCommandRefusesPastATinyBoundOrHoldsNoMore) {
  test_support::ScopedTempDir folder;  // where a command's file would be written
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  // Many records for the first few calls of a run, then none: a listing that pages on without bound ends.
  std::atomic<int> calls{0};
  server_.Otherwise([this, &calls](const test_support::RecordedRequest&) {
    return Reply{200, {{"Content-Type", "application/json"}}, ++calls <= 8 ? dvBody_ : std::string("[]")};
  });
  logIn(false);
  const auto sess = std::make_shared<session::Session>();
  sess->Endpoint = server_.URL() + "/rest/v3.1";
  sess->UserName = "user";
  sess->APIKey = "key";
  sess->HTTPClient = std::make_shared<net::http::Client>(std::make_shared<net::http::Transport>());
  const dravine::ActionTable bound = dravine::BindActions(dravine::NewDeps(context_, terminal::NewStdUI(), sess));
  std::set<std::string> refused;
  for (const DvCommand& command : dvCommands()) {
    const std::string key = dravine::metadata::ActionKey(*command.record);
    if (!bound.contains(key)) continue;  // a record the table binds no action to
    std::vector<std::string> words = command.words;
    const std::vector<std::string> args = dvArguments(*command.record);
    words.insert(words.end(), args.begin(), args.end());
    std::string name;
    for (const auto& word : words) name += (name.empty() ? "" : " ") + word;

    Written w;
    std::shared_ptr<terminal::UI> ui = std::move(w.ui);
    const dravine::ActionTable table = dravine::BindActions(dravine::NewDeps(context_, ui, sess));
    std::optional<errs::Result<>> ran;
    cliapp::App app = dravine::NewApp(*context_, [&](cliapp::Context& ctx) -> errs::Result<> {
      ran = table.at(key)(ctx);
      return {};
    });
    app.Writer = &w.out;
    app.ErrWriter = &w.err;
    calls = 0;
    walkOne(name, w, [&]() -> errs::Result<> {
      const auto parsed = app.Run(words);
      return ran ? *ran : parsed;
    }, refused);
  }
  std::filesystem::current_path(previous);
  // The walk reached the listings: the fake's records were read, past the bound.
  for (const char* listing : {"dv vs list", "dv hardware list", "dv block volume-list", "dv file volume-list",
                              "dv vlan list", "dv image list"}) {
    EXPECT_TRUE(refused.contains(listing)) << listing << " in " << ::testing::PrintToString(refused);
  }
}

}  // namespace
}  // namespace held_bound_walk_test
