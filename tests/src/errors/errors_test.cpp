// Texts of the client's error kinds, exit codes and MultiError.
#include "errors/errors.hpp"
#include "errors/exit.hpp"

#include <gtest/gtest.h>

#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace {

// Fixes the user-visible texts of the client's errors, the exit code each one leads to, and the
// way MultiError gathers several errors into one. The first and third tests run a table through
// one loop, so a further case is a new row there. Exit codes are read through the ExitCoder
// interface or through DecideExit, and the last also looks inside wrapped errors. The colour test
// changes the client name and the no-colour flag, which are shared by the whole process, and
// restores both before it ends.
TEST(Errors, Texts) {
  // An empty detail also drops its separator: NewInvalidUsageError("") ends in a full stop, "x"
  // would follow a colon. The duplicated-name text lowers the model name beyond ASCII: the bytes
  // c3 9c become c3 bc. Those literals are split after the escape, because a hex escape would
  // otherwise swallow the following "BE" or "be" as digits.
  struct Case {
    errs::Error err;
    const char* want;
  } cases[] = {
      {errors::NewExitError(3, ""), ""},
      {errors::NewExitError(3, "bye"), "bye"},
      {errors::NewInvalidUsageError(""), "Incorrect Usage."},
      {errors::NewInvalidUsageError("too many {{.Args}}"), "Incorrect Usage: too many {{.Args}}"},
      {errors::ErrInvalidUsage(), "Incorrect Usage."},
      {errors::NewInvalidSSLCert("https://x", ""), "Received invalid SSL certificate from https://x"},
      {errors::NewInvalidSSLCert("https://x", "expired"), "Received invalid SSL certificate from https://x - expired"},
      {errs::Make<errors::InvalidTokenError>("bad"), "Invalid auth token: bad"},
      {errors::NewModelDuplicatedNameError("Service ID", "db"),
       "Multiple service id with the same name 'db' were found."},
      {errors::NewModelDuplicatedNameError("\xc3\x9c" "BER", "x"), "Multiple \xc3\xbc" "ber with the same name 'x' were found."},
      {errors::NewModelNotFoundError("Service ID", "db"), "Service ID 'db' was not found."},
      {errors::NewServerError(503, "busy"), "Error response from server. Status code: 503; description: busy."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.err.Text(), c.want);
}

TEST(Errors, ExitCodesAndKinds) {
  // The code travels with the error even when there is no text to print.
  errs::Error exit = errors::NewExitError(7, "");
  ASSERT_NE(exit.As<errors::ExitCoder>(), nullptr);
  EXPECT_EQ(exit.As<errors::ExitCoder>()->ExitCode(), 7);
  // A usage error has no code of its own; its exit code 2 is chosen from its kind by DecideExit.
  EXPECT_EQ(errors::NewInvalidUsageError("x").As<errors::ExitCoder>(), nullptr);
  EXPECT_TRUE(errors::ErrInvalidUsage().Is<errors::InvalidUsageError>());
  EXPECT_TRUE(errors::ErrInvalidUsage() == errors::ErrInvalidUsage());
  errs::Error notFound = errors::NewServerError(404, "gone");
  auto* server = notFound.As<errors::ServerError>();
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(server->StatusCode, 404);
}

TEST(Errors, ExitDecisionByKind) {
  // The member carries code 6, yet the table expects 1 for the MultiError: unlike a WrappedError,
  // it does not pass on the code of what it holds.
  errors::MultiError multi;
  multi.Append(errors::NewExitError(6, "first"));
  const errs::Error usage = errors::NewUsageTextError("Invalid usage");
  // Code 0 with a text still counts as OwnCode, so a caller has to look at Kind and not test the
  // code for zero.
  struct Case {
    const char* name;
    errs::Error err;
    errors::ExitKind kind;
    int code;
  } cases[] = {
      {"own code", errors::NewExitError(7, ""), errors::ExitKind::OwnCode, 7},
      {"own code zero", errors::NewExitError(0, "not found"), errors::ExitKind::OwnCode, 0},
      {"invalid usage", errors::NewInvalidUsageError("x"), errors::ExitKind::Usage, 2},
      {"shared invalid usage", errors::ErrInvalidUsage(), errors::ExitKind::Usage, 2},
      {"plug-in usage text", usage, errors::ExitKind::Usage, 2},
      {"wrapped usage", errs::Make<errs::WrappedError>("outer", errors::NewInvalidUsageError("")), errors::ExitKind::Usage, 2},
      {"wrapped own code", errs::Make<errs::WrappedError>("outer", errors::NewExitError(5, "")),
       errors::ExitKind::OwnCode, 5},
      {"own code wrapped twice",
       errs::Make<errs::WrappedError>("outer", errs::Make<errs::WrappedError>("inner", errors::NewExitError(3, ""))),
       errors::ExitKind::OwnCode, 3},
      {"multi-error itself", *multi.ErrorOrNil(), errors::ExitKind::Failure, 1},
      {"plain", errs::New("plain"), errors::ExitKind::Failure, 1},
      {"server refusal", errors::NewServerError(500, "down"), errors::ExitKind::Failure, 1},
  };
  for (const auto& c : cases) {
    const auto decision = errors::DecideExit(c.err);
    EXPECT_EQ(decision.Kind, c.kind) << c.name;
    EXPECT_EQ(decision.Code, c.code) << c.name;
    // The client and a plug-in child process must end with the code DecideExit gives, or the same
    // error would exit differently depending on where it arose.
    EXPECT_EQ(errors::CoreExitCode(c.err), c.code) << c.name;
    EXPECT_EQ(errors::PluginChildExitCode(c.err), c.code) << c.name;
  }
  // The plug-in's text stays as given, without the "Incorrect Usage" prefix, though its kind is
  // Usage.
  EXPECT_EQ(usage.Text(), "Invalid usage");
}

TEST(Errors, NotAuthenticateNamesTheLoginCommandInColour) {
  const std::string savedName = veltric::ClientName();
  const bool savedNoColor = terminal::NoColor();
  veltric::SetClientName("talvanecloud");
  terminal::SetNoColor(true);
  errs::Error err = errs::Make<errors::NotAuthenticateError>();
  EXPECT_EQ(err.Text(), "\nYour login state has expired. Use 'talvanecloud login' to relogin and try again.\n");
  terminal::SetNoColor(false);
  // The same error object now gives another text, so the name and colour are looked up at each
  // Text() call and not stored at construction.
  EXPECT_EQ(err.Text(),
            "\nYour login state has expired. Use '\x1b[33;1mtalvanecloud login\x1b[0m' to relogin and try again.\n");
  terminal::SetNoColor(savedNoColor);
  veltric::SetClientName(savedName);
}

TEST(Errors, MultiErrorJoinsAppendedErrors) {
  errors::MultiError multi;
  EXPECT_FALSE(multi.ErrorOrNil().has_value());
  EXPECT_EQ(multi.Error(), "");
  multi.Append(errs::New("first"));
  // An absent error is skipped, which lets callers append a result unchecked; the size below stays
  // 2.
  multi.Append(std::nullopt);
  multi.Append(errors::NewModelNotFoundError("Org", "o"));
  ASSERT_EQ(multi.Errors.size(), 2u);
  auto err = multi.ErrorOrNil();
  ASSERT_TRUE(err.has_value());
  EXPECT_EQ(err->Text(), "first\nOrg 'o' was not found.");
  ASSERT_TRUE(err->Is<errors::MultiError>());
  multi.Append(errs::New("later"));
  EXPECT_EQ(err->As<errors::MultiError>()->Errors.size(), 2u) << "the error is a snapshot";
}

}  // namespace
