/*
 * Connects consent types to the views that ask for them, and records what the views answer.
 * InitializeService builds the status controller and a view table sorted by priority, then starts
 * the automatic ask, which goes through AskForConsentAsync like any other request. That method
 * shows the matching views one after another and passes their answers to ApplyConsentStatusChange,
 * as OpenConsentManagementAsync does for its single view. The coroutines may outlive the service,
 * so they hold a weak pointer to lifetime_ and test it after a wait before they touch members
 * again.
 */
#include "privacy/consent_service.h"

#include <algorithm>
#include <map>

#include "framework/core/core.h"
#include "framework/core/service_registry.h"
#include "framework/core/type_registry.h"
#include "framework/logger/log.h"
#include "privacy/advertising_identifier_consent_view.h"
#include "privacy/android_advertising_identifier_status_data.h"
#include "privacy/consent_priority.h"
#include "privacy/data_service_consent_status_data.h"
#include "privacy/player_prefs_consent_status_data.h"
#include "privacy/privacy_policy_view.h"

namespace Quorvex::Privacy {

namespace {

// The position of a single type in kConsentTypeValues; -1 for anything else.
int TypeIndex(ConsentType type) {
  // A mask of two types, such as PrivacyPolicy and Analytics together, equals no entry and gives
  // -1; callers use this to reject masks.
  for (int i = 0; i < 5; ++i)
    if (kConsentTypeValues[i] == type) return i;
  return -1;
}

// An entry needs both a factory and a recorded upcast to IConsentView. Without them the name may
// be registered, but no view can be made from it.
bool IsConsentView(const TypeEntry& entry) {
  if (!entry.create) return false;
  return std::any_of(entry.upcasts.begin(), entry.upcasts.end(), [](const auto& upcast) {
    return upcast.first == std::type_index(typeid(IConsentView));
  });
}

// The answer for a caller whose request resumes after the service was destroyed. It lives outside
// the service, so it can still be read then.
const ConsentViewResult kServiceGone(std::string("The consent service has been shut down."));

}  // namespace

// ---- views -----------------------------------------------------------------------------------

std::string ConsentService::ConsentViewInfo::ShortName() const {
  // "Quorvex.Privacy.PrivacyPolicyView" gives "PrivacyPolicyView"; a name without a dot is
  // returned whole. Used for log lines only.
  if (!consentViewType) return {};
  const std::string& name = consentViewType->name;
  auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::shared_ptr<IConsentView> ConsentService::ConsentViewInfo::CreateInstance() const {
  return consentViewType ? CreateRegisteredInstance<IConsentView>(consentViewType->name) : nullptr;
}

// Rebuilds the table from the configuration, so it starts by clearing what an earlier
// initialisation left.
void ConsentService::CreateViewsInfos() {
  consentViewsInfo_.clear();
  supportedConsentTypes_ = ConsentType::None;
  consentConfigurationView_.reset();
  // Keyed by type name, so rows that name the same view share one info. Names that fail to resolve
  // are not kept, and each row that repeats one logs its own error.
  std::map<std::string, std::shared_ptr<ConsentViewInfo>, std::less<>> built;
  auto resolve = [&](const std::string& name) -> std::shared_ptr<ConsentViewInfo> {
    if (name.empty()) return nullptr;
    if (auto it = built.find(name); it != built.end()) return it->second;
    const TypeEntry* entry = TypeRegistry::FindByName(name);
    if (!entry || !IsConsentView(*entry)) {
      Log::ErrorFormat("{0} consent view type '{1}' not found. Check '{2}'.", "ConsentService", name,
                       "ConsentConfigNode");
      return nullptr;
    }
    auto info = std::make_shared<ConsentViewInfo>();
    info->consentViewType = entry;
    built.emplace(name, info);
    return info;
  };

  if (configNode_->consentTypeViewConfigurations)
    for (const auto& entry : *configNode_->consentTypeViewConfigurations) {
      auto info = resolve(entry.consentViewTypeName);
      // A dropped row adds nothing to supportedConsentTypes_, so AskForConsentAsync later refuses
      // its types unless another row covers them.
      if (!info) continue;
      // Masks accumulate: one row for Analytics and one for Profiling with the same view become a
      // single entry holding both, and the view is shown once for the two.
      info->consentType |= entry.consentType;
      supportedConsentTypes_ |= entry.consentType;
      if (std::find(consentViewsInfo_.begin(), consentViewsInfo_.end(), info) == consentViewsInfo_.end())
        consentViewsInfo_.push_back(info);
    }
  // Sorting waits until the masks are complete, since the key comes from them. A view for
  // Profiling and AdvertisingIdentifier has key 2 and goes before one for Over16YearsOld with key
  // 3. Equal keys keep the order of the configuration, and a view with none of the five types goes
  // last.
  std::stable_sort(consentViewsInfo_.begin(), consentViewsInfo_.end(), [](const auto& a, const auto& b) {
    return PriorityIndex(a->consentType) < PriorityIndex(b->consentType);
  });
  if (!configNode_->consentManagementViewTypeName.empty())
    consentConfigurationView_ = resolve(configNode_->consentManagementViewTypeName);
}

// Returns copies of the entries, so a caller can't alter the table the service walks.
std::vector<ConsentService::ConsentViewInfo> ConsentService::ConsentViews() const {
  std::vector<ConsentViewInfo> views;
  for (const auto& info : consentViewsInfo_) views.push_back(*info);
  return views;
}

// ---- life ------------------------------------------------------------------------------------

ConsentService::ConsentService() = default;

ConsentService::~ConsentService() {
  if (consentStatusController_) consentStatusController_->ConsentStatusChanged.UnsubscribeAll(this);
}

void ConsentService::InitializeService() {
  // Without the node neither the controller nor the views are built. The status methods allow for
  // a missing controller and then report Unknown.
  if (!Core::Config().ContainsKey(Configuration::ConsentConfigNode::kKey)) {
    Log::ErrorFormat("'{0}' is not set up. This is required for {1} to work.", "ConsentConfigNode",
                     "ConsentService");
    return;
  }
  configNode_ = Core::Config().GetConfigNode<Configuration::ConsentConfigNode>();
  // On a repeated initialisation the old controller is let go before its replacement is made.
  if (consentStatusController_) consentStatusController_->ConsentStatusChanged.UnsubscribeAll(this);
  consentStatusController_ =
      std::make_unique<ConsentStatusController>(configNode_->consentStatusDataTypeName);
  consentStatusController_->ConsentStatusChanged.Subscribe(this, &ConsentService::OnControllerStatusChanged);
  CreateViewsInfos();
  // The ask comes last because it reads the controller and supportedConsentTypes_; before
  // CreateViewsInfos it would find every type unsupported.
  automaticAsk_ = AskForConsentAutomatically();
}

// The controller itself is kept, so statuses can still be read and a request that is waiting on a
// view can still store its answers. New requests are refused, because no type is supported any
// more.
void ConsentService::DeinitializeService() {
  consentViewsInfo_.clear();
  consentConfigurationView_.reset();
  supportedConsentTypes_ = ConsentType::None;
  if (consentStatusController_) consentStatusController_->ConsentStatusChanged.UnsubscribeAll(this);
}

void ConsentService::OnControllerStatusChanged(ConsentType consentType, ConsentStatus consentStatus) {
  ConsentStatusChanged.Raise(consentType, consentStatus);
}

// ---- statuses --------------------------------------------------------------------------------

ConsentStatus ConsentService::GetConsentStatus(ConsentType consentType) {
  // Several types may have different statuses, so a mask has no single answer here.
  if (TypeIndex(consentType) < 0) {
    Log::WarningFormat(
        "{0} {1} invalid '{2}'. {1} method does not support '{2}' parameter in form of bitmask.",
        "ConsentService", "GetConsentStatus", "consentType");
    return ConsentStatus::Unknown;
  }
  return consentStatusController_ ? consentStatusController_->GetConsentStatus(consentType)
                                  : ConsentStatus::Unknown;
}

void ConsentService::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
  // Unlike GetConsentStatus this accepts a mask and sets each type in it separately; bits outside
  // kConsentTypeValues are ignored. SaveConsentStatuses is not called from here.
  if (!consentStatusController_) return;
  for (ConsentType single : kConsentTypeValues)
    if (Intersects(consentType, single)) consentStatusController_->SetConsentStatus(single, consentStatus);
}

// Entries follow the order of kConsentTypeValues, which lets ApplyConsentStatusChange find them by
// TypeIndex.
ConsentService::Statuses ConsentService::Snapshot() {
  Statuses statuses{};
  for (int i = 0; i < 5; ++i)
    statuses[i] = consentStatusController_ ? consentStatusController_->GetConsentStatus(kConsentTypeValues[i])
                                           : ConsentStatus::Unknown;
  return statuses;
}

// Gives a view its starting states: one entry for each type in the mask, and Unknown for each
// while there is no controller.
std::vector<ConsentState> ConsentService::CurrentStates(ConsentType mask) {
  std::vector<ConsentState> states;
  for (ConsentType single : kConsentTypeValues)
    if (Intersects(mask, single))
      states.emplace_back(single, consentStatusController_
                                      ? consentStatusController_->GetConsentStatus(single)
                                      : ConsentStatus::Unknown);
  return states;
}

void ConsentService::ApplyConsentStatusChange(const Statuses& previous,
                                              const std::vector<ConsentState>& states) {
  // Gathered over the whole loop, so several changed types lead to one save and an unchanged set
  // to none.
  bool changed = false;
  for (const ConsentState& state : states) {
    const int index = TypeIndex(state.ConsentType());
    if (index < 0) {
      Log::WarningFormat("{0} {1} a view answered for '{2}', which is not a single consent type; ignored.",
                         "ConsentService", "ApplyConsentStatusChange", ToString(state.ConsentType()));
      continue;
    }
    // The comparison is with the statuses from before the first view opened. A view that hands
    // back Granted for a type that was already Granted causes no log line, event or save.
    if (previous[index] == state.ConsentStatus()) continue;
    Log::InfoFormat("{0} {1} consent type '{2}' status changed from '{3}' to '{4}'.", "ConsentService",
                    "ApplyConsentStatusChange", ToString(state.ConsentType()), ToString(previous[index]),
                    ToString(state.ConsentStatus()));
    if (consentStatusController_)
      consentStatusController_->SetConsentStatus(state.ConsentType(), state.ConsentStatus());
    ConsentStatusChanged.Raise(state.ConsentType(), state.ConsentStatus());
    changed = true;
  }
  // The save is not waited for.
  if (changed && consentStatusController_) consentStatusController_->SaveConsentStatuses();
}

// ---- asking ----------------------------------------------------------------------------------

engine::Task<> ConsentService::AskForConsentAutomatically() {
  Log::InfoFormat("{0} {1}", "ConsentService", "AskForConsentAutomatically");
  std::weak_ptr<int> alive = lifetime_;
  // Empty and None differ: without a list every type qualifies, while a list with no automatic
  // rows gives None and nothing is asked.
  std::optional<ConsentType> automaticMask;
  if (configNode_->consentTypeViewConfigurations) {
    ConsentType mask = ConsentType::None;
    for (const auto& entry : *configNode_->consentTypeViewConfigurations)
      if (entry.askForConsentAutomatically && !entry.consentViewTypeName.empty()) mask |= entry.consentType;
    automaticMask = mask;
  }
  // Statuses must be loaded before they are tested, or types answered earlier could look Unknown
  // and be asked again. If loading fails, the ask ends here for the same reason.
  try {
    engine::Task<> ready = consentStatusController_->WaitForInitialization();
    co_await ready;
  } catch (const std::exception& e) {
    Log::ErrorFormat("{0} {1} stopped: the consent statuses could not be read ({2}).", "ConsentService",
                     "AskForConsentAutomatically", e);
    co_return;
  }
  // The service may have been destroyed during the wait, so the weak pointer is tested first and
  // the member only after it.
  if (alive.expired() || !consentStatusController_) co_return;
  // Only Unknown types are collected. With PrivacyPolicy Granted, Analytics Denied and Profiling
  // Unknown, just Profiling is asked; a refusal is not questioned again.
  ConsentType ask = ConsentType::None;
  for (ConsentType single : kConsentTypeValues)
    if ((!automaticMask || Intersects(*automaticMask, single)) &&
        consentStatusController_->GetConsentStatus(single) == ConsentStatus::Unknown)
      ask |= single;
  if (ask == ConsentType::None) co_return;
  engine::Task<ConsentViewResult> asked = AskForConsentAsync(ask);
  co_await asked;  // the result is not used
}

engine::Task<ConsentViewResult> ConsentService::AskForConsentAsync(ConsentType consentType) {
  std::weak_ptr<int> alive = lifetime_;
  // One unsupported type refuses the whole request before any view opens. If only PrivacyPolicy is
  // supported, a request for it and Analytics leaves Analytics here and returns an error.
  const ConsentType unsupported = consentType & ~supportedConsentTypes_;
  if (unsupported != ConsentType::None) {
    Log::ErrorFormat(
        "{0} {1} unable to ask for consent of type '{2}'. Supported consent types are '{3}'. Configure "
        "consent "
        "views for missing types in '{4}'.",
        "ConsentService", "AskForConsentAsync", ToString(unsupported), ToString(supportedConsentTypes_),
        "ConsentConfigNode");
    co_return ConsentViewResult(std::string("Unable to ask for consent. Unsupported consent type."));
  }
  if (consentStatusController_) {
    engine::Task<> ready = consentStatusController_->WaitForInitialization();
    co_await ready;
    if (alive.expired()) co_return kServiceGone;
  }
  // Taken after the statuses are loaded and before the first view opens, so it is the base against
  // which all answers are compared.
  const Statuses previous = Snapshot();
  std::vector<ConsentState> collected;
  // A copy: a deinitialisation while a view is open must not pull the table from under the walk.
  const auto views = consentViewsInfo_;
  for (const auto& info : views) {
    // A view that matches in part is still asked for its full configured mask: a request for
    // Analytics alone also brings up Profiling when one view holds both.
    if (!Intersects(info->consentType, consentType)) continue;
    const std::string viewName = info->ShortName();
    Log::InfoFormat("{0} {1} for type {2} using view {3}.", "ConsentService", "AskForConsentAsync",
                    ToString(info->consentType), viewName);
    // Stays null when creation throws, so a failed creation and an unsuitable view end in the same
    // error below.
    std::shared_ptr<IConsentView> view;
    try {
      view = info->CreateInstance();
    } catch (const std::exception& e) {
      Log::ErrorFormat("{0} {1} could not create the view '{2}': {3}", "ConsentService", "AskForConsentAsync",
                       viewName, e);
    }
    // The view must support every type configured for it, not just those requested. Returning here
    // also drops the answers of views already shown, since nothing is applied until the loop is
    // done.
    if (!view || !Contains(view->SupportedConsentTypes(), info->consentType)) {
      const ConsentType supported = view ? view->SupportedConsentTypes() : ConsentType::None;
      Log::ErrorFormat(
          "{0} {1} '{2}' does not support consent types '{3}'. Asking for consent type '{4}' failed. Fix "
          "configuration in '{5}'.",
          "ConsentService", "AskForConsentAsync", viewName, ToString(consentType & ~supported),
          ToString(consentType), "ConsentConfigNode");
      co_return ConsentViewResult(std::string("Configuration error. Invalid consent type for view."));
    }
    // The local shared pointer keeps the view alive for as long as its task is awaited.
    engine::Task<ConsentViewResult> shown = view->Show(CurrentStates(info->consentType));
    ConsentViewResult result = co_await shown;
    if (alive.expired()) co_return kServiceGone;
    // Built only when information lines are shown.
    Log::Info([&] {
      std::string line = "ConsentService AskForConsentAsync for type " + ToString(info->consentType) +
                         " using view " + viewName + ". Result is ";
      if (result.HasError()) return line + "an error: '" + result.Error() + "'.";
      for (const ConsentState& state : *result.ConsentsStates())
        line += "\n" + ToString(state.ConsentType()) + " : " + ToString(state.ConsentStatus());
      return line;
    });
    // An error from one view ends the request: later views are not shown, and earlier answers are
    // neither stored nor announced.
    if (result.HasError()) co_return ConsentViewResult(result.Error());
    const auto& states = *result.ConsentsStates();
    collected.insert(collected.end(), states.begin(), states.end());
  }
  // Applying has to come before the return, which moves the collected states out.
  ApplyConsentStatusChange(previous, collected);
  co_return ConsentViewResult(std::move(collected));
}

engine::Task<ConsentViewResult> ConsentService::OpenConsentManagementAsync() {
  std::weak_ptr<int> alive = lifetime_;
  auto info = consentConfigurationView_;
  std::shared_ptr<IConsentView> view;
  if (info) {
    try {
      view = info->CreateInstance();
    } catch (const std::exception& e) {
      Log::ErrorFormat("{0} {1} could not create the view '{2}': {3}", "ConsentService",
                       "OpenConsentManagementAsync", info->ShortName(), e);
    }
  }
  // A view that is not configured, could not be resolved or failed to be created gives the same
  // error.
  if (!view) co_return ConsentViewResult(std::string("Configuration consent view is not configured."));
  // There is no wait for initialisation on this path, so the view starts from whatever the
  // controller reports at this moment.
  const Statuses previous = Snapshot();
  engine::Task<ConsentViewResult> shown = view->Show(CurrentStates(ConsentType::All));
  ConsentViewResult result = co_await shown;
  // The player's answer is still returned when the service has gone, but it is not stored.
  // AskForConsentAsync returns kServiceGone in that case.
  if (alive.expired()) co_return result;
  if (!result.HasError()) ApplyConsentStatusChange(previous, *result.ConsentsStates());
  co_return result;
}

// ---- registration ----------------------------------------------------------------------------

void RegisterConsentTypes() {
  // These names are the ones a configuration may use. CreateViewsInfos drops a row whose view name
  // is not registered.
  TypeRegistry::Register<PrivacyPolicyView, IConsentView>(PrivacyPolicyView::kTypeName);
  TypeRegistry::Register<AdvertisingIdentifierConsentView, IConsentView>(
      AdvertisingIdentifierConsentView::kTypeName);
  TypeRegistry::Register<PlayerPrefsConsentStatusData, IConsentStatusData>(
      PlayerPrefsConsentStatusData::kTypeName);
  TypeRegistry::Register<DataServiceConsentStatusData, IConsentStatusData>(
      DataServiceConsentStatusData::kTypeName);
  TypeRegistry::Register<AndroidAdvertisingIdentifierStatusData, IAdvertisingIdentifierStatusData>(
      AndroidAdvertisingIdentifierStatusData::kTypeName);
}

void RegisterConsentService(ServiceRegistry& registry) {
  // The types are registered before the service, so their names can be resolved by the time it is
  // initialised.
  RegisterConsentTypes();
  RegisterConsentContract(registry);
  registry.RegisterClass<ConsentService, IConsentService>(ConsentService::kTypeName)
      .InitializeAfter({"Quorvex.Core.IComponentHost", "Quorvex.Logging.ILoggerConfiguratorService",
                        "Quorvex.ApplicationMetadata.IApplicationMetadataService"});
}

namespace {
// The program's registration, at load.
const ::Quorvex::detail::ServiceRegistrar registrar([](ServiceRegistry& registry) {
  RegisterConsentService(registry);
});
}  // namespace

}  // namespace Quorvex::Privacy
