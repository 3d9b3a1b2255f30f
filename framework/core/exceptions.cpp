/*
 * Keeps the process-wide switch between throwing programming errors and merely reporting them, and
 * turns errors into text. Initialize sets the switch from a configuration property and subscribes
 * to its changes; Deinitialize undoes this and turns throwing back on. Throw reads the switch and,
 * when it is off, passes the error to Report.
 */
#include "framework/core/exceptions.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "engine/core/static_reset.h"
#include "framework/core/property_tree.h"
#include "framework/core/type_name.h"
#include "framework/logger/engine_log_output.h"

namespace Quorvex {

namespace {

std::string WithParam(const std::string& message, const std::string& paramName) {
  if (paramName.empty()) return message;
  return message + " (Parameter '" + paramName + "')";
}

struct ExceptionsState {
  // The bound property and its subscription: main thread only.
  std::shared_ptr<PropertyValue> bound;
  int subscription = 0;
  // Read by any thread that reports an error.
  std::atomic<bool> throwing{true};
  Exceptions::WouldThrowEvent wouldThrow;
};

ExceptionsState& State() {
  static ExceptionsState state;
  return state;
}

// Ignores case and surrounding white space, so " True " counts as true, while "1", "yes" and an
// empty text count as false.
bool IsTrue(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // The comparison below reads one character of "true" for each character of the text, so a longer
  // text would run past the literal.
  if (text.size() != 4) return false;
  return std::equal(text.begin(), text.end(), "true",
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Deinitialize leaves the WouldThrow subscribers in place, so a full reset has to clear them
// separately.
engine::StaticReset gResetExceptions([] {
  Exceptions::Deinitialize();
  State().wouldThrow.Clear();
});

}  // namespace

ArgumentException::ArgumentException(const std::string& message, std::string paramName)
    : Exception(WithParam(message, paramName)), paramName_(std::move(paramName)) {}

std::string DescribeException(const std::exception& e) {
  if (auto* framework = dynamic_cast<const Exception*>(&e)) return framework->ToString();
  return DottedTypeName(typeid(e)) + ": " + e.what();
}

std::string ExceptionTypeName(const std::exception& e) {
  if (auto* framework = dynamic_cast<const Exception*>(&e)) return framework->TypeName();
  return DottedTypeName(typeid(e));
}

void Exceptions::Initialize(PropertyTree* diagnosticsConfig) {
  // Drops an earlier binding first, so a second call cannot leave two subscriptions, and a null
  // tree ends with throwing on.
  Deinitialize();
  auto& state = State();
  if (!diagnosticsConfig) return;
  state.bound = diagnosticsConfig->GetProperty("throwExceptions", "true");
  if (!state.bound) return;
  // The subscription reports later changes only, so the current value is read here.
  state.throwing.store(IsTrue(state.bound->Value()));
  state.subscription =
      state.bound->ValueChanged().Subscribe([](const std::string& v) { State().throwing.store(IsTrue(v)); });
}

void Exceptions::Deinitialize() {
  auto& state = State();
  // Must come before the reset below, which gives up the pointer needed to unsubscribe.
  if (state.bound) state.bound->ValueChanged().Unsubscribe(state.subscription);
  state.bound.reset();
  state.subscription = 0;
  state.throwing.store(true);
}

bool Exceptions::ThrowsExceptions() { return State().throwing.load(); }

Exceptions::WouldThrowEvent& Exceptions::WouldThrow() { return State().wouldThrow; }

Exceptions::WouldThrowEvent::Subscription Exceptions::SubscribeWouldThrow(
    std::function<void(const std::exception&)> handler) {
  return State().wouldThrow.Subscribe(std::move(handler));
}

void Exceptions::UnsubscribeWouldThrow(WouldThrowEvent::Subscription subscription) {
  State().wouldThrow.Unsubscribe(subscription);
}

void Exceptions::Report(const std::exception& exception) {
  // Subscribers run first, on the calling thread, and the log line follows.
  State().wouldThrow.Raise(exception);
  Logging::WriteEngineLog(Logging::Severity::Error,
                          "Exception has not been thrown! " + DescribeException(exception));
}

}  // namespace Quorvex
