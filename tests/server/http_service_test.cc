#include "server/http_service.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>

#include "cli/cli_app.h"
#include "server/server_process.h"
#include "test_support.h"

namespace ocg {
namespace {

using nlohmann::json;
using testing::ServerProcess;
using testing::TempDatabase;

constexpr const char* kToken5 = "token-of-user-five-0123456789";

std::vector<std::string> DatabaseFlags(const TempDatabase& db) {
  return {"--db", "main=" + db.connection(), "--db", "gone=Data Source=" + db.dir() + "/none.db"};
}

std::string OrderCall(int order) {
  return R"({"invntDocto_Transp_id": )" + std::to_string(order) + "}";
}

// A deletion of an order that is not there: a write that waits for the file's
// write lock in its worker, and answers result 10 once it has it.
constexpr const char* kWaitingDeletion = R"({"invntDocto_Transp_id": 99999, "inVntNum_CVA": ""})";

// Another writer holding the database file's write lock from the start, until
// ReleaseAfter's delay has passed (or the object goes).
class FileWriteLock {
 public:
  explicit FileWriteLock(const std::string& path) {
    EXPECT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db_));
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
  }
  ~FileWriteLock() {
    if (releaser_.joinable()) releaser_.join();
    Release();
  }
  void ReleaseAfter(std::chrono::milliseconds delay) {
    releaser_ = std::thread([this, delay] {
      std::this_thread::sleep_for(delay);
      Release();
    });
  }

 private:
  void Release() {
    if (db_ == nullptr) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

  sqlite3* db_ = nullptr;
  std::thread releaser_;
};

// Every refusal is JSON with its status, and nothing runs: the statement
// trace of the server stays empty.
TEST(HttpServiceTest, ErrorsAreJsonWithTheirStatus) {
  TempDatabase db;
  std::vector<std::string> flags = DatabaseFlags(db);
  flags.insert(flags.end(), {"--max-body", "4096", "--trace", db.dir() + "/trace.jsonl"});
  ServerProcess server(db.dir(), flags);
  ASSERT_NE(0, server.port()) << server.Output();
  std::ofstream(db.dir() + "/trace.jsonl", std::ios::trunc);  // past the start-up check
  struct Case {
    const char* name;
    const char* method;
    std::string path;
    std::string body;
    int status;
    const char* error;
  };
  const Case cases[] = {
      {"malformed JSON", "POST", "/ocg/gCons_Docto_Transp", "{\"invntDocto_Transp_id\": ", 400,
       "not valid JSON"},
      {"argument of the wrong shape", "POST", "/ocg/gCons_Docto_Transp",
       R"({"invntDocto_Transp_id": {"x": 1}})", 400, "argument invntDocto_Transp_id"},
      {"unknown argument", "POST", "/ocg/gCons_Docto_Transp", R"({"nada": 1})", 400,
       "unknown argument 'nada'"},
      {"unknown database", "POST", "/ocg/gCons_Docto_Transp", R"({"vntConecta_db": "other"})", 400,
       "unknown database 'other'; this server offers: main, gone"},
      {"a connection string from the caller", "POST", "/ocg/gCons_Docto_Transp",
       R"({"vntConecta_db": "Data Source=/etc/passwd"})", 403,
       "does not take connection strings from callers"},
      {"unknown operation", "POST", "/ocg/gNada", "{}", 404, "unknown operation 'gNada'"},
      {"unknown path", "GET", "/nada", "", 404, "no such path: /nada"},
      {"GET on an operation", "GET", "/ocg/gCons_Docto_Transp", "", 405, "use POST"},
      {"POST on the health check", "POST", "/health", "{}", 405, "use GET, HEAD"},
      {"body over the limit", "POST", "/ocg/gCons_Docto_Transp", std::string(5000, ' '), 413,
       "larger than 4096 bytes"},
  };
  httplib::Client client = server.Client();
  for (const Case& c : cases) {
    httplib::Result r = std::string(c.method) == "GET"
                            ? client.Get(c.path.c_str())
                            : client.Post(c.path.c_str(), c.body, "application/json");
    ASSERT_TRUE(r) << c.name << ": " << httplib::to_string(r.error());
    EXPECT_EQ(c.status, r->status) << c.name << ": " << r->body;
    json body = json::parse(r->body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << c.name << ": " << r->body;
    EXPECT_EQ(c.status, body["status"]) << c.name;
    EXPECT_NE(std::string::npos, body["error"].get<std::string>().find(c.error))
        << c.name << ": " << r->body;
  }
  EXPECT_EQ(0, server.Stop());
  std::ifstream trace(db.dir() + "/trace.jsonl");
  EXPECT_EQ(std::string(), std::string(std::istreambuf_iterator<char>(trace), {}))
      << "a refused request ran a statement";
}

// The same call answers the same through the command and through HTTP; the
// database shows as its name, and a call that ran answers 200 even when the
// operation failed.
TEST(HttpServiceTest, AnswersAsTheCommandDoes) {
  TempDatabase db;
  ServerProcess server(db.dir(), DatabaseFlags(db));
  ASSERT_NE(0, server.port()) << server.Output();
  for (int order : {1, 4, 99999}) {
    httplib::Result r =
        server.Client().Post("/ocg/gCons_Docto_Transp", OrderCall(order) + "", "application/json");
    ASSERT_TRUE(r && r->status == 200) << order;
    json http = json::parse(r->body);

    json cli = json::parse(testing::RunOcg({"call", "gCons_Docto_Transp", OrderCall(order),
                                            "--connect", db.connection(), "--kind", "ORACLE"})
                               .out);
    EXPECT_EQ("main", http["arguments"]["vntConecta_db"]) << order;
    http["arguments"]["vntConecta_db"] = cli["arguments"]["vntConecta_db"];
    EXPECT_EQ(cli, http) << order;
  }
}

TEST(HttpServiceTest, TokensDecideTheUser) {
  TempDatabase db;
  const std::string tokens = db.dir() + "/tokens";
  std::ofstream(tokens) << "# front office\n" << kToken5 << "  5\n\n";
  chmod(tokens.c_str(), 0600);
  std::vector<std::string> flags = DatabaseFlags(db);
  flags.insert(flags.end(), {"--tokens", tokens});
  ServerProcess server(db.dir(), flags);
  ASSERT_NE(0, server.port()) << server.Output();

  // A run-time error: user 1 would read the technical detail in the message.
  const std::string claim_user_1 =
      R"({"invntDocto_Transp_id": "x", "invntUsuario_internet_id": 1})";
  struct Case {
    const char* name;
    httplib::Headers headers;
    int status;
  };
  const Case cases[] = {
      {"no token", {}, 401},
      {"unknown token", {{"Authorization", "Bearer not-a-token-of-anyone-at-all"}}, 401},
      {"not a bearer token", {{"Authorization", std::string("Basic ") + kToken5}}, 401},
      {"the token of user 5", {{"Authorization", std::string("Bearer ") + kToken5}}, 200},
  };
  for (const Case& c : cases) {
    httplib::Result r = server.Client().Post("/ocg/gCons_Docto_Transp", c.headers, claim_user_1,
                                             "application/json");
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(c.status, r->status) << c.name << ": " << r->body;
    if (r->status != 200) continue;
    json answer = json::parse(r->body);
    EXPECT_EQ(5, answer["arguments"]["invntUsuario_internet_id"]) << "the claim of user 1 stands";
    const std::string message = answer["arguments"]["outvntMsg_Ret"];
    EXPECT_EQ(std::string::npos, message.find("ZorOCG.")) << "user 5 saw the detail: " << message;
  }
  httplib::Result health = server.Client().Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(503, health->status) << "no token needed; the second database is missing";
}

TEST(HttpServiceTest, UnsafeOrBrokenSetupsDoNotStart) {
  TempDatabase db;
  const std::string open_tokens = db.dir() + "/open-tokens";
  std::ofstream(open_tokens) << kToken5 << " 5\n";
  chmod(open_tokens.c_str(), 0644);
  const std::string short_tokens = db.dir() + "/short-tokens";
  std::ofstream(short_tokens) << "abc 5\n";
  chmod(short_tokens.c_str(), 0600);
  struct Case {
    const char* name;
    std::vector<std::string> flags;
    const char* error;
  };
  const Case cases[] = {
      {"a remote address without tokens", {"--listen", "0.0.0.0:0"}, "without access tokens"},
      {"tokens others can read", {"--tokens", open_tokens}, "chmod 600"},
      {"a token file that is refused",
       {"--tokens", short_tokens},
       "line 1: a token must be at least 16"},
      {"the IPv6 any address", {"--listen", "[::]:0"}, "without access tokens"},
      {"a database entry without a name", {"--db", "=Data Source=x"}, "NAME=CONNECTION_STRING"},
      {"no workers", {"--workers", "0"}, "--workers must be from 1 to 256"},
  };
  for (const Case& c : cases) {
    ServerProcess server(db.dir(), c.flags);
    EXPECT_EQ(0, server.port()) << c.name;
    EXPECT_EQ(2, server.Wait()) << c.name;
    EXPECT_NE(std::string::npos, server.Output().find(c.error))
        << c.name << ": " << server.Output();
  }
}

TEST(HttpServiceTest, DescribesItselfFromTheInterfaceTable) {
  TempDatabase db;
  ServerProcess server(db.dir(), DatabaseFlags(db));
  ASSERT_NE(0, server.port()) << server.Output();
  httplib::Client client = server.Client();
  json listing = json::parse(client.Get("/ocg")->body);
  ASSERT_EQ(18u, listing["operations"].size());
  json email = listing["operations"][7];
  EXPECT_EQ("mBusca_EMail_Usuario", email["name"]);
  EXPECT_EQ("Boolean", email["result"]);
  EXPECT_EQ(json({{"name", "outstremail"}, {"direction", "out"}, {"type", "Text"}}),
            email["arguments"][4]);
  EXPECT_EQ("database", email["arguments"][2]["role"]);

  json api = json::parse(client.Get("/openapi.json")->body);
  EXPECT_EQ("3.0.3", api["openapi"]);
  for (const json& op : listing["operations"]) {
    const json& call = api["paths"]["/ocg/" + op["name"].get<std::string>()]["post"];
    EXPECT_EQ(op["arguments"].size(),
              call["requestBody"]["content"]["application/json"]["schema"]["properties"].size())
        << op["name"];
  }

  // Two calls that succeed and one that fails.
  for (int order : {1, 4, 99999}) {
    client.Post("/ocg/gCons_Docto_Transp", OrderCall(order), "application/json");
  }
  const std::string metrics = client.Get("/metrics")->body;
  for (const char* line :
       {"ocg_operation_calls_total{operation=\"gCons_Docto_Transp\"} 3\n",
        "ocg_operation_failures_total{operation=\"gCons_Docto_Transp\"} 1\n",
        "ocg_operation_duration_seconds_count{operation=\"gCons_Docto_Transp\"} 3\n",
        "ocg_operation_calls_total{operation=\"gCons_End_Dest\"} 0\n",
        "ocg_http_responses_total{code=\"200\"} "}) {
    EXPECT_NE(std::string::npos, metrics.find(line)) << line << metrics;
  }
}

// Many clients against few workers: every answer is the one a lone call
// gets. While another writer holds the file, deletions wait for it in their
// workers: exactly as many run at once as there are workers, and no more.
TEST(HttpServiceTest, ConcurrentClientsGetCorrectAnswers) {
  TempDatabase db;
  std::vector<std::string> flags = DatabaseFlags(db);
  flags.insert(flags.end(), {"--workers", "3"});
  ServerProcess server(db.dir(), flags);
  ASSERT_NE(0, server.port()) << server.Output();
  const int orders[] = {1, 2, 3, 4, 6, 9, 99999};
  std::map<int, std::string> expected;
  for (int order : orders) {
    expected[order] =
        server.Client().Post("/ocg/gCons_Docto_Transp", OrderCall(order), "application/json")->body;
  }
  constexpr int kClients = 12;
  std::atomic<int> wrong{0};
  auto each_client = [&](const std::function<void(httplib::Client&, int)>& calls) {
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
      clients.emplace_back([&, c] {
        httplib::Client client = server.Client();
        calls(client, c);
      });
    }
    for (std::thread& t : clients) t.join();
  };
  each_client([&](httplib::Client& client, int c) {
    for (int i = 0; i < 30; ++i) {
      const int order = orders[(c + i) % std::size(orders)];
      httplib::Result r =
          client.Post("/ocg/gCons_Docto_Transp", OrderCall(order), "application/json");
      if (!r || r->status != 200 || r->body != expected.at(order)) ++wrong;
    }
  });
  EXPECT_EQ(0, wrong.load());

  FileWriteLock lock(db.path());
  lock.ReleaseAfter(std::chrono::milliseconds(1500));
  each_client([&](httplib::Client& client, int) {
    httplib::Result r = client.Post("/ocg/gExclui_Col_Geral", kWaitingDeletion, "application/json");
    if (!r || r->status != 200 || json::parse(r->body)["result"] != 10) ++wrong;
  });
  EXPECT_EQ(0, wrong.load());
  const std::string metrics = server.Client().Get("/metrics")->body;
  std::smatch peak;
  ASSERT_TRUE(std::regex_search(metrics, peak, std::regex("ocg_calls_in_flight_peak ([0-9]+)")));
  EXPECT_EQ("3", peak[1].str()) << "calls at once, with 3 workers";
  EXPECT_NE(std::string::npos,
            metrics.find("ocg_operation_calls_total{operation=\"gCons_Docto_Transp\"} " +
                         std::to_string(kClients * 30 + std::size(orders)) + "\n"));
}

// SIGTERM while more clients call without pause than there are workers, and
// one call waits for a writer holding the file: every request either gets its
// whole, correct answer or is refused before it is read, the waiting call's
// answer included; each answer given is logged; the process ends cleanly.
TEST(HttpServiceTest, ShutdownUnderLoadLosesNothing) {
  TempDatabase db;
  std::vector<std::string> flags = DatabaseFlags(db);
  flags.insert(flags.end(), {"--workers", "2"});
  ServerProcess server(db.dir(), flags);
  ASSERT_NE(0, server.port()) << server.Output();
  const std::string expected =
      server.Client().Post("/ocg/gCons_Docto_Transp", OrderCall(1), "application/json")->body;
  FileWriteLock lock(db.path());
  int waiting = 0;  // the waiting call's status
  std::thread deletion([&] {
    httplib::Result r =
        server.Client().Post("/ocg/gExclui_Col_Geral", kWaitingDeletion, "application/json");
    waiting = r ? r->status : -1;
  });
  std::atomic<int> answered{0};
  std::atomic<int> wrong{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 8; ++c) {
    clients.emplace_back([&] {
      httplib::Client client = server.Client();
      for (int i = 0; i < 5000; ++i) {
        httplib::Result r =
            client.Post("/ocg/gCons_Docto_Transp", OrderCall(1), "application/json");
        // The server has stopped accepting. (A connection still in the
        // kernel's backlog when the socket closes is reset unread.)
        if (!r) return;
        if (r->status == 200 && r->body == expected) {
          ++answered;
        } else {
          ++wrong;
        }
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  lock.ReleaseAfter(std::chrono::milliseconds(300));
  EXPECT_EQ(0, server.Stop(SIGTERM));
  deletion.join();
  EXPECT_EQ(200, waiting) << "the call being served lost its answer";
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(0, wrong.load());
  EXPECT_GT(answered.load(), 0);
  const std::string log = server.Output();
  size_t logged = 0;
  for (size_t at = 0; (at = log.find(" POST /ocg/gCons_Docto_Transp gCons_Docto_Transp 0 200 ",
                                     at)) != std::string::npos;
       ++at) {
    ++logged;
  }
  EXPECT_EQ(static_cast<size_t>(answered.load()) + 1, logged) << "answers and log lines differ";
  EXPECT_NE(std::string::npos, log.find("ocg serve: stopped"));
}

}  // namespace
}  // namespace ocg
