// Login credentials: the password, API-key and passcode flows with their tries and messages, the login
// server's prompts, and the authenticators that obtain tokens from the identity service or UAA.
#include <re2/re2.h>

#include "commands/login.hpp"
#include "commands/util/home.hpp"
#include "commands/util/util.hpp"
#include "common/file_helpers/file_helpers.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/text/strings.hpp"
#include "configuration/core_config/token_info.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace commands {

using i18n::T;

namespace {

// Must stay at least 1: authWithRetry returns its initial result when the loop body never runs,
// and that result counts as success.
constexpr int kMaxTries = 3;

}  // namespace

// ----- flows -----

errs::Result<> authenticate(terminal::UI& ui, authenticator& auth, const authParams& params) {
  // Each case builds its flow from the authenticator first. An error at that stage is returned as
  // it is, because nothing has been asked or sent yet, while errors from the flow itself go
  // through the check after the switch.
  errs::Result<> flow;
  switch (params.CredType) {
    case credTypePassword: {
      auto password = auth.PasswordAuth();
      if (!password) return errs::Fail(password.error());
      flow = password->Run(ui, params.Username, params.Password);
      break;
    }
    case credTypeAPIKey: {
      auto key = auth.APIKeyAuth();
      if (!key) return errs::Fail(key.error());
      flow = key->Run(ui, params.APIKey);
      break;
    }
    case credTypeSSO: {
      auto sso = auth.SSOAuth();
      if (!sso) return errs::Fail(sso.error());
      flow = sso->Run(ui);
      break;
    }
    default: {
      std::string text = T("unsupported credential type %v");
      // The placeholder is looked up before it is replaced because a translated text may lack it,
      // and replace() at npos would throw. The 2 is the length of "%v", so a value of 7 turns the
      // untranslated text into "unsupported credential type 7".
      if (auto at = text.find("%v"); at != std::string::npos) {
        text.replace(at, 2, std::to_string(static_cast<int>(params.CredType)));
      }
      return errs::Fail(std::move(text));
    }
  }
  if (!flow) {
    // A key file refused before anything is read (not a regular file, too large) is no failed authentication:
    // its own error says why.
    if (flow.error().As<file_helpers::RefusedFileError>() != nullptr) return flow;
    // The detailed error is dropped here, so callers cannot tell rejected credentials from a
    // failed prompt. A flow has to show its reason to the user before it returns.
    return errs::Fail(T("Unable to authenticate."));
  }
  return {};
}

// The user name is settled before the password path is chosen and is kept for all tries, so a
// mistyped name cannot be corrected in a later round. A given password is not retried, as
// repeating the same value would gain nothing.
errs::Result<> passwordAuth::Run(terminal::UI& ui, std::string username, const std::string& password) const {
  if (username.empty()) {
    ui.Say("");
    auto asked = ui.Ask("%s", {UsernamePrompt});  // the login server's text is no format
    if (!asked) return errs::Fail(asked.error());
    username = std::move(*asked);
  }
  if (!password.empty()) {
    return authOnce(ui, [&] { return AuthFunc(username, password); });
  }
  // Shared by the two lambdas below: the prompt fills it and the attempt reads it. Capturing by
  // reference is fine because authWithRetry calls both before this function returns.
  std::string typed;
  return authWithRetry(
      ui,
      [&]() -> errs::Result<> {
        ui.Say("");
        auto asked = ui.AskForPassword("%s", {PasswordPrompt});
        if (!asked) return errs::Fail(asked.error());
        typed = std::move(*asked);
        return {};
      },
      [&]() -> errs::Result<> {
        auto done = AuthFunc(username, typed);
        // Cleared whether or not the attempt succeeded, so a typed password is not kept for the
        // next try, which prompts again.
        typed.clear();
        return done;
      });
}

errs::Result<> apiKeyAuth::Run(terminal::UI& ui, const std::string& apiKey) const {
  std::string key = apiKey;
  // The "@" test looks at the untrimmed argument, and only the first character is removed. For
  // example, "@key.json" reads the file key.json, and any other text is taken as the key itself.
  if (key.starts_with("@")) {
    const std::string path = key.substr(1);
    auto read = readAPIKeyFile(path);
    if (!read) {
      // The reason is shown like the other failures of an attempt, and the caller reports the login failure;
      // a refused file is the failure itself.
      const errs::Error err =
          errs::Wrap(T("Could not read API key from '{{.Path}}': ", text::Map{{"Path", path}}), read.error());
      if (err.As<file_helpers::RefusedFileError>() == nullptr) ui.Say(err.Text());
      return errs::Fail(err);
    }
    key = std::move(*read);
  }
  // Trimming comes after the file is read so that it covers both sources. A key file holding "abc"
  // and a final newline gives "abc", which would otherwise be sent with the newline attached.
  const std::string trimmed(text::Trim(key));
  return authOnce(ui, [&] { return AuthFunc(trimmed); });
}

// The address is printed before the browser question, so a user who declines, or whose browser
// fails to start, can still open it by hand. The whole prompt, browser question included, is
// repeated on each try, and the passcode typed in one round is cleared after its attempt.
errs::Result<> ssoAuth::Run(terminal::UI& ui) const {
  std::string passcode;
  return authWithRetry(
      ui,
      [&]() -> errs::Result<> {
        ui.Say("");
        ui.Say(PasscodePrompt.PromptMessage);
        auto open = ui.ConfirmWithDefault(true, T("Open the URL in the default browser? [Y/n]"));
        if (!open) return errs::Fail(open.error());
        if (*open) {
          // Calling an empty std::function would throw, hence the test. Both authenticators in
          // this file leave OpenBrowser empty and so get the util version.
          auto opened =
              OpenBrowser ? OpenBrowser(PasscodePrompt.PasscodeURL) : util::OpenBrowser(PasscodePrompt.PasscodeURL);
          // A browser that does not start is reported but does not end the try; the passcode is
          // still asked for.
          if (!opened) {
            ui.Say(T("An error occurred when launching browser, Open the URL manually to get One Time Code."));
          }
        }
        auto asked = ui.AskForPassword("One Time Code ");
        if (!asked) return errs::Fail(asked.error());
        passcode = std::move(*asked);
        return {};
      },
      [&]() -> errs::Result<> {
        auto done = AuthFunc(passcode);
        passcode.clear();
        return done;
      });
}

// Prompt and attempt share state through their captures, so the prompt has to run before each
// attempt. The reason for a failed attempt has already been printed by authOnce, and after the
// third failure the last mapped error is returned.
errs::Result<> authWithRetry(terminal::UI& ui, const attemptFunc& prompt, const attemptFunc& attempt) {
  errs::Result<> last;
  for (int i = 0; i < kMaxTries; ++i) {
    if (auto asked = prompt(); !asked) return asked;
    last = authOnce(ui, attempt);
    if (last) return last;
    // The marker type has done its work once the loop stops, so the wrapped error is handed on
    // without it.
    if (const auto* stop = last.error().As<nonRetryableError>()) return errs::Fail(stop->err);
  }
  return last;
}

// Returns the mapped error rather than the raw one, because authWithRetry recognises a final
// failure by the nonRetryableError that handleAuthError creates. Callers need not print the error
// again.
errs::Result<> authOnce(terminal::UI& ui, const attemptFunc& attempt) {
  ui.Say(T("Authenticating..."));
  if (auto done = attempt(); !done) {
    const errs::Error mapped = handleAuthError(done.error());
    ui.Say(mapped.Text());
    return errs::Fail(mapped);
  }
  ui.Ok();
  ui.Say("");
  return {};
}

errs::Error handleAuthError(const errs::Error& err) {
  const auto* server = err.As<authentication::ServerError>();
  // Errors without a ServerError in them, such as the invalid key type reported by iamAuth, keep
  // their own text and stay retryable.
  if (server == nullptr) return err;
  const std::string sso = veltric::ClientName() + " login --sso";
  const std::string key = veltric::ClientName() + " login --apikey key or @key_file";
  // The two specific codes are tested before the status. If such an error came with status 401 and
  // the order were reversed, it would read as rejected credentials and the user would be prompted
  // again for a password that cannot work.
  if (server->ErrorCode == "VTNIM0608E") {
    return errs::Make<nonRetryableError>(errs::New(
        T("You are using a federated user ID, please use one time passcode ( {{.Command1}} ), or use API key ( "
          "{{.Command2}} ) to authenticate.",
          text::Map{{"Command1", sso}, {"Command2", key}})));
  }
  if (server->ErrorCode == "VTNIM0609E") {
    return errs::Make<nonRetryableError>(
        errs::New(T("You cannot authenticate with username and password, as you are required to use MFA.\nUse one time "
                    "passcode ( {{.Command1}} ), or use API key ( {{.Command2}} ) to login.",
                    text::Map{{"Command1", sso}, {"Command2", key}})));
  }
  // Only 400 and 401 count as rejected credentials, and they may be retried. Other statuses below
  // 500, such as 403, fall through to the last line and keep the original error.
  if (server->StatusCode == 400 || server->StatusCode == 401) {
    return errs::New(T("Credentials were rejected.\nCode: {{.ErrorCode}}, message: {{.Message}}",
                       text::Map{{"ErrorCode", server->ErrorCode}, {"Message", server->Description}}));
  }
  if (server->StatusCode >= 500) return errs::New(T("The targeted API endpoint could not be reached."));
  return err;
}

errs::Result<std::string> readAPIKeyFile(const std::string& path) {
  auto expanded = util::ExpandHome(path);
  if (!expanded) return errs::Fail(expanded.error());
  auto content = file_helpers::ReadUserText(*expanded);
  if (!content) return errs::Fail(content.error());
  // The first character decides the format: content that does not begin with "{" is returned
  // whole, including any white space, which apiKeyAuth::Run trims. Content that does begin with
  // "{" must decode as JSON and is never used as a raw key.
  if (!content->starts_with("{")) return content;
  models::APIKeyFile file;
  if (!jsonrec::Unmarshal(*content, file)) return errs::Fail(T("invalid API key file"));
  return file.APIKey;
}

// ----- login server prompts -----

std::string loginPrompts::UsernamePrompt() const {
  auto it = prompts.find("username");
  return it == prompts.end() ? std::string() : it->second.DisplayName;
}

std::string loginPrompts::PasswordPrompt() const {
  auto it = prompts.find("password");
  return it == prompts.end() ? std::string() : it->second.DisplayName;
}

// The address is cut out of the prompt's display text. With no "passcode" prompt, or none
// containing a matching address, the URL is empty and the message is built around an empty string,
// with no error raised.
passcodePrompt loginPrompts::PasscodePrompt() const {
  auto it = prompts.find("passcode");
  return generatePasscodePrompt(retrieveURLFromString(it == prompts.end() ? std::string() : it->second.DisplayName));
}

errs::Result<loginPrompts> getPromptsFromLoginServer(api::LoginRepository& repo) {
  auto prompts = repo.GetLoginPromptsAndSaveUAAServerURL();
  // The cause is wrapped rather than replaced, so the server's error stays readable after the
  // prefix.
  if (!prompts) return errs::Fail(errs::Wrap(T("Could not get login prompts: "), prompts.error()));
  return loginPrompts{std::move(*prompts)};
}

// The URL is coloured only inside the message. PasscodeURL keeps the plain text, since it is what
// gets passed to the browser.
passcodePrompt generatePasscodePrompt(const std::string& url) {
  return passcodePrompt{.PromptMessage = T("Get One Time Code from {{.URL}} to proceed.",
                                           text::Map{{"URL", terminal::EntityNameColor(url)}}),
                        .PasscodeURL = url};
}

std::string retrieveURLFromString(const std::string& text) {
  // Static, so the pattern is compiled once, on the first call. The host needs at least one dot,
  // so a bare name such as localhost does not match.
  static const re2::RE2 kURL(R"(http(s)?://([\w-]+\.)+[\w-]+(/[\w-./?%&=]*)?)");
  re2::StringPiece match;
  re2::StringPiece input(text);
  // Asking for one submatch yields the whole match, not the first group. The match is a view into
  // the caller's text and is copied into a string on return.
  if (!kURL.Match(input, 0, input.size(), re2::RE2::UNANCHORED, &match, 1)) return {};
  return std::string(match);
}

// ----- authenticators -----

void saveIAMToken(const authentication::Token& token, iamTokenStore& store) {
  store.SetIAMToken(token.Text());
  store.SetIAMRefreshToken(token.RefreshToken);
}

void saveUAAToken(const authentication::Token& token, uaaTokenStore& store) {
  store.SetUAAToken(token.Text());
  store.SetUAARefreshToken(token.RefreshToken);
}

errs::Result<passwordAuth> iamAuth::PasswordAuth() {
  auto created = IAMFactory->CreateIAMRepository(IAMEndpoint, true);
  if (!created) return errs::Fail(created.error());
  // The lambda holds its own shared pointers to the repository and the store instead of capturing
  // this, so the returned flow remains usable after the authenticator is gone.
  auto repo = created->Repository;
  auto store = TokenStore;
  return passwordAuth{
      .UsernamePrompt = "Email",
      .PasswordPrompt = "Password",
      .AuthFunc = [repo, store](const std::string& username, const std::string& password) -> errs::Result<> {
        auto token = repo->AuthenticatePassword(username, password);
        if (!token) return errs::Fail(token.error());
        saveIAMToken(*token, *store);
        return {};
      }};
}

errs::Result<apiKeyAuth> iamAuth::APIKeyAuth() {
  auto created = IAMFactory->CreateIAMRepository(IAMEndpoint, true);
  if (!created) return errs::Fail(created.error());
  auto repo = created->Repository;
  auto store = TokenStore;
  return apiKeyAuth{.AuthFunc = [repo, store](const std::string& key) -> errs::Result<> {
    auto token = repo->AuthenticateAPIKey(key);
    if (!token) return errs::Fail(token.error());
    // The check reads the subject type from the token just obtained and comes before saving: a
    // token with a non-empty type is refused and never reaches the store.
    const std::string subType = core_config::NewIAMTokenInfo(token->Text()).SubjectType;
    if (!subType.empty()) return errs::Fail(T("API key has an invalid type: ") + subType);
    saveIAMToken(*token, *store);
    return {};
  }};
}

errs::Result<ssoAuth> iamAuth::SSOAuth() {
  auto created = IAMFactory->CreateIAMRepository(IAMEndpoint, false);
  if (!created) return errs::Fail(created.error());
  auto repo = created->Repository;
  auto store = TokenStore;
  // The passcode address comes from the endpoint information delivered with the repository. This
  // is the one identity-service flow that reads Info, and the one that passes false to the
  // factory.
  return ssoAuth{.PasscodePrompt = generatePasscodePrompt(created->Info.PasscodeEndpoint),
                 .AuthFunc = [repo, store](const std::string& passcode) -> errs::Result<> {
                   auto token = repo->AuthenticateSSO(passcode);
                   if (!token) return errs::Fail(token.error());
                   saveIAMToken(*token, *store);
                   return {};
                 },
                 .OpenBrowser = {}};
}

// The labels are the login server's own texts and may be empty if it sent no such prompt. Unlike
// the iamAuth flows, nothing here can fail before the user is asked, because the repository
// already exists.
errs::Result<passwordAuth> uaaAuth::PasswordAuth() {
  auto repo = Repo;
  auto store = TokenStore;
  return passwordAuth{
      .UsernamePrompt = LoginPrompt.UsernamePrompt(),
      .PasswordPrompt = LoginPrompt.PasswordPrompt(),
      .AuthFunc = [repo, store](const std::string& username, const std::string& password) -> errs::Result<> {
        auto token = repo->AuthenticatePassword(username, password);
        if (!token) return errs::Fail(token.error());
        saveUAAToken(*token, *store);
        return {};
      }};
}

// Any token the repository returns is stored; the subject type check of iamAuth has no counterpart
// here.
errs::Result<apiKeyAuth> uaaAuth::APIKeyAuth() {
  auto repo = Repo;
  auto store = TokenStore;
  return apiKeyAuth{.AuthFunc = [repo, store](const std::string& key) -> errs::Result<> {
    auto token = repo->AuthenticateAPIKey(key);
    if (!token) return errs::Fail(token.error());
    saveUAAToken(*token, *store);
    return {};
  }};
}

errs::Result<ssoAuth> uaaAuth::SSOAuth() {
  auto repo = Repo;
  auto store = TokenStore;
  // The prompt is worked out now, from the prompts given to the constructor, and the same address
  // is shown on each try.
  return ssoAuth{.PasscodePrompt = LoginPrompt.PasscodePrompt(),
                 .AuthFunc = [repo, store](const std::string& passcode) -> errs::Result<> {
                   auto token = repo->AuthenticateSSO(passcode);
                   if (!token) return errs::Fail(token.error());
                   saveUAAToken(*token, *store);
                   return {};
                 },
                 .OpenBrowser = {}};
}

}  // namespace commands
