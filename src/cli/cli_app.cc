#include "cli/cli_app.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>

#include "cli/backup_command.h"
#include "cli/check_command.h"
#include "cli/database_argument.h"
#include "cli/dispatch.h"
#include "cli/job_run_command.h"
#include "cli/jobs_command.h"
#include "cli/sql_command.h"
#include "cli/upgrade_command.h"
#include "cli/value_json.h"
#include "embedded/database.h"
#include "infra/connection_string.h"
#include "infra/trace.h"
#include "odbc/postgres_setup.h"
#include "server/serve_command.h"
#include "server/serve_options.h"

namespace ocg {
namespace {

// Reads standard input up to one byte past the argument limit, so that an
// endless or huge input is refused without being held whole.
std::string ReadStandardInput() {
  std::string text;
  char buf[65536];
  while (text.size() <= kMaxArgumentsBytes && std::cin.read(buf, sizeof buf).gcount() > 0) {
    text.append(buf, static_cast<size_t>(std::cin.gcount()));
  }
  return text;
}

std::string EnvOr(const char* name, const std::string& fallback) {
  if (!fallback.empty()) return fallback;
  const char* v = std::getenv(name);
  return v == nullptr ? "" : v;
}

int CallCommand(const std::string& name, const std::string& args_text,
                const CommonDefaults& defaults, std::ostream& out, std::ostream& err) {
  CallPolicy policy;
  policy.defaults = defaults;
  CallAnswer call = CallOperation(name, args_text == "-" ? ReadStandardInput() : args_text, policy);
  switch (call.outcome) {
    case CallOutcome::kUnknownOperation:
      err << "ocg: " << call.error << " (see: ocg operations)\n";
      return 2;
    case CallOutcome::kSucceeded:
    case CallOutcome::kFailed:
      out << call.answer.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
          << "\n";
      out.flush();
      if (!out) {
        err << "ocg: the answer could not be written to standard output\n";
        return 3;
      }
      return call.outcome == CallOutcome::kSucceeded ? 0 : 1;
    default:
      err << "ocg: " << call.error << "\n";
      return 2;
  }
}

// ocg init-db: a file for the embedded engine (a bare path, or "Data
// Source=PATH"), or a PostgreSQL database named by an ODBC connection string.
// A connection string is never taken for a file name.
int InitDatabase(const std::string& database, bool demo, std::ostream& out, std::ostream& err) {
  DatabaseArgument target;
  Status st = ParseDatabaseArgument(database, &target);
  if (!st.ok()) {
    err << "ocg: init-db " << st.description() << "\n";
    return 2;
  }
  std::string created;
  if (target.odbc) {
    st = CreatePostgresDatabase(database, demo);
    created = "the PostgreSQL database " + MaskConnectionString(database);
  } else {
    st = CreateDatabase(target.path, demo);
    created = target.path;
  }
  if (!st.ok()) {
    err << "ocg: " << st.description() << "\n";
    return 2;
  }
  out << "Created " << created << (demo ? " with the demonstration data set" : "") << "\n";
  return 0;
}

}  // namespace

int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"ocg: the collection-order service (ordem de coleta)", "ocg"};
  app.require_subcommand(1);

  std::string op_name, args_text, trace_file;
  CommonDefaults defaults;
  CLI::App* call = app.add_subcommand("call", "Call one operation and print its arguments");
  call->add_option("operation", op_name, "Operation name (see: ocg operations)")->required();
  call->add_option("args", args_text, "JSON object by argument name, or array; - for stdin");
  call->add_option("--connect", defaults.connection,
                   "Connection string, e.g. \"Data Source=demo.db\" (env OCG_CONNECT)");
  call->add_option("--kind", defaults.kind, "Database kind: ORACLE or SQLSERVER (env OCG_DB_KIND)");
  call->add_option("--user", defaults.user, "Calling user identifier (env OCG_USER)");
  call->add_option("--trace", trace_file, "Append one JSON line per statement (env OCG_SQL_TRACE)");

  CLI::App* ops = app.add_subcommand("operations", "List the operations and their arguments");

  std::string db_path;
  bool demo = false;
  CLI::App* init = app.add_subcommand(
      "init-db",
      "Create a database: an embedded file, or the tables, functions and procedures "
      "in an empty PostgreSQL database");
  init->add_option("database", db_path,
                   "File to create (PATH or \"Data Source=PATH\"), or a PostgreSQL database's "
                   "ODBC connection string (\"Driver={PostgreSQL Unicode};Server=...\")")
      ->required();
  init->add_flag("--demo", demo, "Fill it with the demonstration data set");

  ServeOptions serve_options;
  std::string listen = "127.0.0.1:8080";
  std::vector<std::string> db_entries;
  CLI::App* serve =
      app.add_subcommand("serve", "Serve the operations over HTTP, with the order screen");
  serve->add_option("--listen", listen, "Address to listen on, HOST:PORT (default 127.0.0.1:8080)");
  serve->add_option("--db", db_entries,
                    "A database callers may name, NAME=CONNECTION_STRING; repeatable, the first "
                    "is the default (default demo=\"Data Source=demo.db\")");
  serve->add_option("--kind", serve_options.kind,
                    "Database kind for calls that leave it out: ORACLE or SQLSERVER (default "
                    "ORACLE)");
  serve->add_option("--user", serve_options.user,
                    "User for calls that name none (without --tokens); the order writes under "
                    "ORACLE need one");
  serve->add_option("--tokens", serve_options.tokens_file,
                    "File of \"TOKEN USER_ID\" lines; every call then needs a bearer token and "
                    "runs as its user");
  serve->add_option("--workers", serve_options.workers, "Calls served at once (default 8)");
  serve->add_option("--max-body", serve_options.max_body,
                    "Largest request body in bytes (default 1048576)");
  serve->add_option("--request-timeout", serve_options.request_timeout,
                    "Seconds a request may take to arrive whole, headers and body (default 10)");
  serve->add_option("--max-connections", serve_options.max_connections,
                    "Open connections at most; more are answered 503 (default 1000)");
  serve->add_option("--max-connections-per-address", serve_options.max_connections_per_address,
                    "Open connections at most from one client address (default 500)");
  serve->add_option("--trace", trace_file,
                    "Append one JSON line per statement (env OCG_SQL_TRACE)");
  serve->add_flag("--allow-remote", serve_options.allow_remote,
                  "Listen on a non-loopback address without tokens (a proxy in front checks "
                  "callers)");
  serve->add_flag("--allow-connection-strings", serve_options.allow_connection_strings,
                  "Let callers give a connection string instead of a database name");
  std::string jobs_connection;
  std::optional<int32_t> jobs_status;
  bool jobs_json = false;
  CLI::App* jobs = app.add_subcommand("jobs", "List the registered jobs and their parameters");
  jobs->add_option("--connect,--db", jobs_connection, "Connection string (env OCG_CONNECT)");
  jobs->add_option("--status", jobs_status,
                   "Only the jobs in this status: 1 waiting, 2 claimed, 3 done, 4 failed");
  jobs->add_flag("--json", jobs_json, "Print JSON instead of a table");
  JobRunCommandOptions run_options;
  CLI::App* run = jobs->add_subcommand(
      "run", "Carry out the due jobs and send their e-mails, until SIGINT or SIGTERM");
  run->add_option("--connect,--db", run_options.connection, "Connection string (env OCG_CONNECT)");
  CLI::Option* once =
      run->add_flag("--once", run_options.once, "One round of the due jobs, then exit");
  run->add_option("--interval", run_options.interval_seconds, "Seconds between rounds (default 30)")
      ->check(CLI::Range(1, 86400))
      ->excludes(once);
  run->add_option("--smtp", run_options.smtp_url,
                  "SMTP server, smtp://HOST:PORT or smtps://USER:PASSWORD@HOST (env OCG_SMTP_URL; "
                  "default smtp://127.0.0.1:25)");
  run->add_option("--from", run_options.sender,
                  "Sender of the jobs that name none (env OCG_MAIL_FROM; required)");
  run->add_option("--attempts", run_options.max_attempts,
                  "Deliveries tried before a job fails (default 5)")
      ->check(CLI::Range(1, 100));
  run->add_option("--retry-delay", run_options.retry_delay_seconds,
                  "Seconds before the second attempt, doubled for each further one (default 60)")
      ->check(CLI::Range(0, 86400));
  run->add_option("--timeout", run_options.timeout_seconds,
                  "Seconds one delivery may take (default 60)")
      ->check(CLI::Range(1, 300));

  std::string check_db;
  CLI::App* check = app.add_subcommand(
      "check",
      "Look for what an embedded database should not hold: damage, dates that are not "
      "dates, links to missing orders or programmes, negative tonnages");
  check->add_option("db", check_db, "Database file")->required();

  std::string sql_db, sql_script;
  bool sql_json = false;
  CLI::App* sql = app.add_subcommand(
      "sql", "Run SQL on an embedded database as the operations run it (one transaction)");
  sql->add_option("db", sql_db, "Database file")->required();
  sql->add_option("statement", sql_script, "Statements; absent or - reads standard input");
  sql->add_flag("--json", sql_json, "Print each result as one JSON line");

  std::string upgrade_db;
  CLI::App* upgrade = app.add_subcommand(
      "upgrade",
      "Bring a database made by an earlier ocg to this one's schema version, in one transaction "
      "(an embedded file after a copy of it beside it)");
  upgrade
      ->add_option("database", upgrade_db,
                   "File (PATH or \"Data Source=PATH\"), or a PostgreSQL database's ODBC "
                   "connection string")
      ->required();

  std::string backup_source, backup_dest;
  CLI::App* backup = app.add_subcommand(
      "backup", "Copy an embedded database file while the service reads and writes it");
  backup->add_option("file", backup_source, "File to copy (PATH or \"Data Source=PATH\")")
      ->required();
  backup->add_option("dest", backup_dest, "The copy: a new file, never an existing one")
      ->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::ostringstream help_out, help_err;
    int code = app.exit(e, help_out, help_err);
    out << help_out.str();
    err << help_err.str();
    return code == 0 ? 0 : 2;
  }

  if (*call) {
    defaults.connection = EnvOr("OCG_CONNECT", defaults.connection);
    defaults.kind = EnvOr("OCG_DB_KIND", defaults.kind);
    defaults.user = EnvOr("OCG_USER", defaults.user);
    if (!defaults.user.empty() && !ParseUserId(defaults.user)) {
      err << "ocg: the user (--user or OCG_USER) must be a whole number, not '" << defaults.user
          << "'\n";
      return 2;
    }
    Status traced = trace_file.empty() ? ConfigureTraceFromEnvironment() : SetTraceFile(trace_file);
    if (!traced.ok()) {
      err << "ocg: " << traced.description() << "\n";
      return 2;
    }
    return CallCommand(op_name, args_text, defaults, out, err);
  }
  if (*serve) {
    Status st = ParseListenAddress(listen, &serve_options.host, &serve_options.port);
    for (const std::string& entry : db_entries) {
      if (!st.ok()) break;
      serve_options.databases.emplace_back();
      st = ParseDatabaseEntry(entry, &serve_options.databases.back());
    }
    if (st.ok()) {
      st = trace_file.empty() ? ConfigureTraceFromEnvironment() : SetTraceFile(trace_file);
    }
    if (!st.ok()) {
      err << "ocg serve: " << st.description() << "\n";
      return 2;
    }
    return RunServe(std::move(serve_options), out, err);
  }
  if (*jobs) {
    // "ocg jobs --connect CS run" and "ocg jobs run --connect CS" both work.
    jobs_connection = EnvOr(
        "OCG_CONNECT", run_options.connection.empty() ? jobs_connection : run_options.connection);
    if (jobs_connection.empty()) {
      err << "ocg: jobs needs a connection string (--connect or OCG_CONNECT)\n";
      return 2;
    }
    if (*run) {
      run_options.connection = jobs_connection;
      if (run->count("--smtp") == 0) run_options.smtp_url = EnvOr("OCG_SMTP_URL", "");
      if (run_options.smtp_url.empty()) run_options.smtp_url = JobRunCommandOptions().smtp_url;
      run_options.sender = EnvOr("OCG_MAIL_FROM", run_options.sender);
      return RunJobRunCommand(run_options, out, err);
    }
    return RunJobsCommand(jobs_connection, jobs_status, jobs_json, out, err);
  }
  if (*ops) {
    int slot = 1;
    for (const OperationInfo& op : Operations()) {
      out << slot++ << ". " << OperationSignature(op) << "\n";
    }
    return 0;
  }
  if (*check) return RunCheckCommand(check_db, out, err);
  if (*sql) {
    if (sql_script.empty() || sql_script == "-") {
      sql_script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    return RunSqlCommand(sql_db, sql_script, sql_json, out, err);
  }
  if (*init) return InitDatabase(db_path, demo, out, err);
  if (*upgrade) return RunUpgradeCommand(upgrade_db, out, err);
  if (*backup) return RunBackupCommand(backup_source, backup_dest, out, err);
  return 2;
}

}  // namespace ocg
