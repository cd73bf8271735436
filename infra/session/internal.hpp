// The session's building blocks shared by its transports (and tested on their own): the debug
// log, the retry policy, the REST request parts and reply decoding, the XML-RPC replies and mask.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/result.hpp"
#include "infra/datatypes/value.hpp"
#include "infra/datatypes/xmlrpc.hpp"
#include "infra/dv/dv.hpp"

namespace session {

// ---- Debug log ---------------------------------------------------------------------------------

/// Writes one debug line: "2006/01/02 15:04:05 " (local time), the parts joined by single blanks,
/// and a line break. The log goes to standard error.
void DebugPrintln(const std::vector<std::string>& parts);
/// Sends the debug log to `out` instead of standard error (null: back to standard error); returns
/// the previous destination. For tests.
std::ostream* SetDebugLogOutput(std::ostream* out);

// ---- Secrets sent --------------------------------------------------------------------------------

class Session;
/// The secret values a call sends: every text and number below an argument marked secret, at any depth, the
/// session's API key and token, and the Basic credentials made of them (BasicCredentials). The debug log masks them in the call's reply too, where a server echoes
/// them (text::MaskKnownValues, with datatypes::kMasked).
std::vector<std::string> SentSecrets(const Session& sess, const std::vector<datatypes::Value>& args);
/// The credentials of a REST call's "Authorization: Basic" header: base64 of "user:API key", or of "user id:token"
/// for a session with a token and no key; "" for a session with neither.
std::string BasicCredentials(const Session& sess);

// ---- Retry policy --------------------------------------------------------------------------------

/// The exception names that make a failed call retryable.
const std::vector<std::string>& RetryableExceptionCodes();
/// A dv::Error with status 408, 504 or 599, or a failure that reports itself as a time-out.
bool isTimeout(const errs::Error& err);
/// A dv::Error whose Exception is one of the retryable codes.
bool hasRetryableCode(const errs::Error& err);
bool isRetryable(const errs::Error& err);

/// The error for a negative RetryWait, which the retry loop refuses before any attempt.
errs::Error NegativeRetryWaitError(std::chrono::nanoseconds wait);

/// One attempt of a call: its error, if any.
using Attempt = std::function<errs::Result<>()>;
/// Runs the attempt up to `retries` times while it fails with a retryable error, waiting
/// `wait` (3 seconds when 0) and then longer (plus half a random fraction of the wait) between
/// attempts; returns the last attempt's result. A negative wait is refused without an attempt.
errs::Result<> RetryLoop(std::int64_t retries, std::chrono::nanoseconds wait, const Attempt& attempt);
/// The waits the loop makes are reported here when set (tests); the loop still sleeps them.
void SetRetrySleepObserver(std::function<void(std::chrono::nanoseconds)> observer);

// ---- REST request parts ------------------------------------------------------------------------

/// "DELETE", "PUT", "POST" or "GET" for the method and argument count.
std::string httpMethod(std::string_view method, std::size_t argCount);
/// "Dravine_Account/42.json", "Dravine_Account/getHardware.json": the service and the method (names a user
/// may type) are path segments (net::url::PathSegment).
errs::Result<std::string> buildPath(std::string_view service, std::string_view method, const dv::Options& options);
/// "objectFilter=..&objectMask=..&resultLimit=offset,limit", form-encoded; empty without options.
std::string encodeQuery(const dv::Options& options);

/// Reads a successful reply body into the result by the result's kind; the failure, if any. With `page` (the
/// call's Options.Page), a list result's body that is no array is read as pageBody says.
std::optional<errs::Error> decodeBody(std::string_view body, const datatypes::Out& result, bool page = false);

/// How a page of a list read whose body does not begin with "[" reads: "null" (blanks around it aside) as an
/// empty page, an object as no page, anything else wrapped into an array of one, as for every list result
/// (so that its value's decoding error is the item's).
enum class PageBody { Wrapped, Empty, Object };
PageBody pageBody(std::string_view body);
/// The error of a page body that is an object.
errs::Error objectPageError();

// ---- XML-RPC replies -----------------------------------------------------------------------------

/// Reads the reply of one exchange: a fault becomes a dv::Error with the fault's code (when a
/// string) and text, read from the body with the `sent` secrets of the call masked wherever it echoes them (as
/// its `contentType` declares it); a non-2xx status without a fault a dv::Error of that status.
errs::Result<datatypes::MethodReply> readXmlRpcReply(int status, std::string_view body,
                                                     std::span<const std::string> sent = {},
                                                     std::string_view contentType = {});
/// Reads a reply's value into the result.
errs::Result<> decodeXmlRpcReply(const datatypes::MethodReply& reply, const datatypes::Out& result);

// ---- XML-RPC mask ------------------------------------------------------------------------------

/// The mask structure: members named by the mask's property paths, with an empty array at each
/// leaf and a table at each inner property. Items are separated by ";" or ","; a path is dotted
/// ("datacenter.name") or bracketed ("datacenter[name,id]"); an outer "mask[...]" is unwrapped.
/// Items that share leading properties merge.
datatypes::Value genXMLMask(std::string_view mask);

}  // namespace session
