// The client's error kinds: exit codes, usage errors, certificate, token, model and server errors.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"

namespace errors {

/// An error that carries the process exit code.
class ExitCoder {
 public:
  virtual ~ExitCoder() = default;
  virtual int ExitCode() const = 0;
};

/// Ends the process with its code; its text is the message as it is, also when empty.
class ExitError : public errs::ErrorBase, public ExitCoder {
 public:
  ExitError(int exitCode, std::string message) : exitCode_(exitCode), message_(std::move(message)) {}
  std::string Error() const override { return message_; }
  int ExitCode() const override { return exitCode_; }

 private:
  int exitCode_;
  std::string message_;
};

/// A wrong command line: the core prints the message and the command's help and exits with 2.
class InvalidUsageError : public errs::ErrorBase {
 public:
  explicit InvalidUsageError(std::string message = "") : Message(std::move(message)) {}
  std::string Error() const override;
  std::string Message;
};

class InvalidSSLCert : public errs::ErrorBase {
 public:
  InvalidSSLCert(std::string url, std::string reason) : URL(std::move(url)), Reason(std::move(reason)) {}
  std::string Error() const override;
  std::string URL;
  std::string Reason;
};

class InvalidTokenError : public errs::ErrorBase {
 public:
  explicit InvalidTokenError(std::string message) : Message(std::move(message)) {}
  std::string Error() const override;
  std::string Message;
};

/// More than one entity of a type has the name.
class ModelDuplicatedNameError : public errs::ErrorBase {
 public:
  ModelDuplicatedNameError(std::string modelType, std::string modelName)
      : ModelType(std::move(modelType)), ModelName(std::move(modelName)) {}
  std::string Error() const override;
  std::string ModelType;
  std::string ModelName;
};

class ModelNotFoundError : public errs::ErrorBase {
 public:
  ModelNotFoundError(std::string modelType, std::string modelName)
      : ModelType(std::move(modelType)), ModelName(std::move(modelName)) {}
  std::string Error() const override;
  std::string ModelType;
  std::string ModelName;
};

/// A service's refusal: the HTTP status code and the service's message.
class ServerError : public errs::ErrorBase {
 public:
  ServerError(int statusCode, std::string message) : StatusCode(statusCode), Message(std::move(message)) {}
  std::string Error() const override;
  int StatusCode;
  std::string Message;
};

/// The login has expired; the text names the client's login command.
class NotAuthenticateError : public errs::ErrorBase {
 public:
  std::string Error() const override;
};

/// Collects errors; its text is theirs joined by "\n".
class MultiError : public errs::ErrorBase {
 public:
  std::string Error() const override;
  /// Adds the error at the end; nullopt is ignored.
  void Append(std::optional<errs::Error> err);
  /// nullopt when no error was added, else a copy of this MultiError as an error.
  std::optional<errs::Error> ErrorOrNil() const;

  std::vector<errs::Error> Errors;
};

errs::Error NewExitError(int exitCode, std::string message);
errs::Error NewInvalidUsageError(std::string message);
errs::Error NewInvalidSSLCert(std::string url, std::string reason);
errs::Error NewModelDuplicatedNameError(std::string modelType, std::string modelName);
errs::Error NewModelNotFoundError(std::string modelType, std::string modelName);
errs::Error NewServerError(int statusCode, std::string message);

/// The one shared InvalidUsageError with an empty message ("Incorrect Usage.").
const errs::Error& ErrInvalidUsage();

}  // namespace errors
