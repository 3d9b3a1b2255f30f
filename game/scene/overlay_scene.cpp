/*
 * Creates the objects behind the game's on-screen overlay and joins them to the scene's events.
 * Positions, sizes, colours and fixed texts come from the kOverlay table; BuildOverlay turns it
 * into widgets, then finds them again by name to fill the fields of one CanvasManager. The table
 * therefore has to be built before the fields are set, and a name in it has to match the string
 * used in the lookup. Data flows back through the shared events: a money or upgrade event runs a
 * small handler, which asks the CanvasManager to refresh its labels.
 */
#include "game/scene/overlay_scene.h"

#include <functional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_table.h"
#include "game/kit/icons.h"
#include "game/overlay/canvas_manager.h"
#include "game/pads/pad_builders.h"
#include "game/progress/character.h"
#include "game/scene/game_events.h"
#include "game/seats/seat_builders.h"

namespace game {

namespace {

using engine::Color;
using W = engine::UiWidget;

constexpr Color kBackdrop{0.08f, 0.09f, 0.12f, 0.92f};  // opaque enough to cover the edge arrows
// Also the text colour of the prices on the two white upgrade buttons, so a lighter value here
// would cost those labels their contrast as well as changing the panels.
constexpr Color kPanel{0.13f, 0.15f, 0.2f, 0.95f};
// The pause menu writes the same figures out by hand for its Resume button, so a change here does
// not reach it.
constexpr Color kButton{0.25f, 0.5f, 0.85f, 1};
// Shared by the bonus button and the two upgrade buttons captioned "Watch a video", which sets
// them apart from the buttons that show a price on white.
constexpr Color kVideo{0.95f, 0.6f, 0.15f, 1};
// Used for the ticket price and for the driver, bus and ticket levels; the money label stays
// white.
constexpr Color kGold{1, 0.82f, 0.2f, 1};
constexpr Color kWhite = Color::white();
constexpr Color kClose{0.9f, 0.2f, 0.2f, 1};        // the buttons that close a panel
constexpr Color kExperience{0.25f, 0.8f, 0.3f, 1};  // the experience bar

// An anchor is a fraction of the parent: x runs from 0 at the left to 1 at the right, y from 0 at
// the bottom to 1 at the top. Positions are signed offsets from it, so the money panel at {230,
// -90} from the top left goes right and down, and the driver panel mirrors it with {-230, -90}
// from the top right.
constexpr engine::Vector2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1}, kLeft{0, 0.5f}, kCentre{0.5f, 0.5f};
// From the bottom edge a positive y goes up: the bonus and upgrade buttons both use 170, with x at
// 160 and -160 to mirror each other.
constexpr engine::Vector2 kBottomLeft{0, 0}, kBottomRight{1, 0};

// The overlay, on a 1080 x 1920 portrait canvas. Labels that the overlay fills at start carry
// no text here.
// clang-format off
constexpr engine::UiElement kOverlay[] = {
  // name                    parent              widget     anchor        position       size          text                color     font
  // Money, ticket price, player name, driver level and experience.
  {"MoneyPanel",             "",                 W::Image,  kTopLeft,     {230, -90},    {400, 110},   "",                 kBackdrop},
  {"MoneyIcon",              "MoneyPanel",       W::Image,  kLeft,        {60, 0},       {80, 80},     "",                 kWhite,   36, "coin"},
  {"MoneyText",              "MoneyPanel",       W::Label,  kCentre,      {40, 0},       {280, 90},    "",                 kWhite,   56},
  {"TicketPanel",            "",                 W::Image,  kTopLeft,     {230, -215},   {400, 100},   "",                 kBackdrop},
  {"TicketIcon",             "TicketPanel",      W::Image,  kLeft,        {55, 0},       {80, 80},     "",                 kWhite,   36, "ticket"},
  {"TicketCaption",          "TicketPanel",      W::Label,  kCentre,      {-5, 0},       {180, 80},    "Ticket",           kWhite,   40},
  {"TicketPriceText",        "TicketPanel",      W::Label,  kCentre,      {110, 0},      {150, 80},    "",                 kGold,    48},
  {"NameText",               "",                 W::Label,  kTop,         {0, -80},      {380, 80},    "",                 kWhite,   44},
  {"DriverPanel",            "",                 W::Image,  kTopRight,    {-230, -90},   {400, 110},   "",                 kBackdrop},
  {"DriverIcon",             "DriverPanel",      W::Image,  kLeft,        {45, 20},      {60, 60},     "",                 kWhite,   36, "driver"},
  {"DriverCaption",          "DriverPanel",      W::Label,  kCentre,      {-40, 20},     {200, 50},    "Driver",           kWhite,   34},
  {"DriverLevelText",        "DriverPanel",      W::Label,  kCentre,      {110, 20},     {120, 50},    "",                 kGold,    40},
  {"ExperienceBarBack",      "DriverPanel",      W::Image,  kCentre,      {0, -28},      {360, 26},    "",                 kPanel},
  {"ExperienceBar",          "ExperienceBarBack",W::Bar,    kCentre,      {0, 0},        {360, 26},    "",                 kExperience},

  // Buttons on the play field.
  {"SettingsButton",         "",                 W::Button, kTopRight,    {-90, -230},   {120, 120},   "",                 kBackdrop},
  {"SettingsIcon",           "SettingsButton",   W::Image,  kCentre,      {0, 0},        {84, 84},     "",                 kWhite,   36, "gear"},
  {"OpenUpgradeButton",      "",                 W::Button, kBottomRight, {-160, 170},   {240, 140},   "",                 kButton},
  {"OpenUpgradeIcon",        "OpenUpgradeButton",W::Image,  kCentre,      {0, 28},       {70, 70},     "",                 kWhite,   36, "bus"},
  {"OpenUpgradeLabel",       "OpenUpgradeButton",W::Label,  kCentre,      {0, -32},      {240, 60},    "Upgrade",          kWhite,   36},
  {"WatchAdsButton",         "",                 W::Button, kBottomLeft,  {160, 170},    {240, 140},   "",                 kVideo},
  {"WatchAdsLabel",          "WatchAdsButton",   W::Label,  kCentre,      {0, 0},        {240, 140},   "Bonus",            kWhite,   40},

  // The upgrade panel: the bus row on the left, the ticket row on the right.
  {"UpgradePanel",           "",                 W::Panel,  kCentre,      {0, 0},        {920, 1000},  "",                 kPanel},
  {"UpgradeTitle",           "UpgradePanel",     W::Label,  kTop,         {0, -80},      {600, 90},    "Upgrades",         kWhite,   60},
  {"CloseUpgradeButton",     "UpgradePanel",     W::Button, kTopRight,    {-70, -70},    {100, 100},   "",                 kClose},
  {"CloseUpgradeLabel",      "CloseUpgradeButton",W::Label, kCentre,      {0, 0},        {100, 100},   "X",                kWhite,   48},
  {"BusTitle",               "UpgradePanel",     W::Label,  kCentre,      {-220, 250},   {380, 70},    "Bus",              kWhite,   48},
  {"BusUpgradeLevel",        "UpgradePanel",     W::Label,  kCentre,      {-220, 180},   {380, 60},    "",                 kGold,    40},
  {"BusUpgradeButton",       "UpgradePanel",     W::Button, kCentre,      {-220, 40},    {380, 140},   "",                 kWhite},
  {"BusUpgradePrice",        "BusUpgradeButton", W::Label,  kCentre,      {0, 0},        {340, 110},   "",                 kPanel,   52},
  {"BusRVButton",            "UpgradePanel",     W::Button, kCentre,      {-220, -140},  {380, 140},   "",                 kVideo},
  {"BusRVCaption",           "BusRVButton",      W::Label,  kCentre,      {0, 28},       {340, 50},    "Watch a video",    kWhite,   30},
  {"BusUpgradePriceRV",      "BusRVButton",      W::Label,  kCentre,      {0, -25},      {340, 60},    "",                 kWhite,   40},
  {"TicketTitle",            "UpgradePanel",     W::Label,  kCentre,      {220, 250},    {380, 70},    "Ticket",           kWhite,   48},
  {"TicketPriceLevel",       "UpgradePanel",     W::Label,  kCentre,      {220, 180},    {380, 60},    "",                 kGold,    40},
  {"TicketUpgradeButton",    "UpgradePanel",     W::Button, kCentre,      {220, 40},     {380, 140},   "",                 kWhite},
  {"TicketPricePrice",       "TicketUpgradeButton",W::Label,kCentre,      {0, 0},        {340, 110},   "",                 kPanel,   52},
  {"TicketRVButton",         "UpgradePanel",     W::Button, kCentre,      {220, -140},   {380, 140},   "",                 kVideo},
  {"TicketRVCaption",        "TicketRVButton",   W::Label,  kCentre,      {0, 28},       {340, 50},    "Watch a video",    kWhite,   30},
  {"TicketUpgradePriceRV",   "TicketRVButton",   W::Label,  kCentre,      {0, -25},      {340, 60},    "",                 kWhite,   40},

  // The settings panel.
  {"SettingsPanel",          "",                 W::Panel,  kCentre,      {0, 0},        {800, 820},   "",                 kPanel},
  {"SettingsTitle",          "SettingsPanel",    W::Label,  kTop,         {0, -80},      {600, 90},    "Settings",         kWhite,   60},
  {"MuteButton",             "SettingsPanel",    W::Button, kCentre,      {0, 170},      {600, 120},   "",                 kButton},
  {"MuteLabel",              "MuteButton",       W::Label,  kCentre,      {0, 0},        {600, 120},   "",                 kWhite,   44},
  {"TermsButton",            "SettingsPanel",    W::Button, kCentre,      {0, 20},       {600, 120},   "",                 kButton},
  {"TermsLabel",             "TermsButton",      W::Label,  kCentre,      {0, 0},        {600, 120},   "Terms of Service", kWhite,   44},
  {"PrivacyButton",          "SettingsPanel",    W::Button, kCentre,      {0, -130},     {600, 120},   "",                 kButton},
  {"PrivacyLabel",           "PrivacyButton",    W::Label,  kCentre,      {0, 0},        {600, 120},   "Privacy Policy",   kWhite,   44},
  {"CloseSettingsButton",    "SettingsPanel",    W::Button, kCentre,      {0, -300},     {400, 110},   "",                 kClose},
  {"CloseSettingsLabel",     "CloseSettingsButton",W::Label,kCentre,      {0, 0},        {400, 110},   "Close",            kWhite,   44},
};
// clang-format on

}  // namespace

// Works in a fixed order: the progress holder, the camera object, the canvas and its widgets, the
// CanvasManager with its fields, and last the event listeners, which need the finished
// CanvasManager. The returned reference is to a component on the "Canvas" object, so it must not
// be used after that object is gone.
CanvasManager& BuildOverlay(engine::Scene& scene, const GameEvents& events) {
  // The progress holder is given the same money event that refreshMoney listens to below, which is
  // what ties it to the money label.
  auto& character = scene.CreateGameObject("Character").AddComponent<Character>();
  character.moneyUIUpdate = events.moneyUIUpdate;

  // Gets only its tag and the audio listener in this function; the listener is kept in a variable
  // because the CanvasManager needs it further down.
  auto& camera = scene.CreateGameObject("Main Camera");
  camera.SetTag("MainCamera");
  auto& listener = camera.AddComponent<engine::AudioListener>();

  auto& canvasObject = scene.CreateGameObject("Canvas");
  canvasObject.SetTag("GameController");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  // The offsets and sizes in kOverlay are in units of this resolution, so changing it rescales the
  // whole layout. The pause and hint canvases use the same resolution and match value, which keeps
  // sizes comparable between them.
  canvas.referenceResolution = {1080, 1920};
  canvas.matchWidthOrHeight = 0.5f;
  // Over the bus's seat bar and "+n" labels (1) and the helper buses' panels (2): a modal panel
  // of the overlay is never drawn under them.
  canvas.sortingOrder = 5;
  // The table's image rows name their icons ("coin", "gear", "bus"), so the icons are registered
  // before the table is built.
  kit::RegisterIcons();
  // The result looks widgets up by their name in the table. The compiler does not check these
  // strings, so renaming a row means renaming it in the lookups below too, and two rows must not
  // share a name.
  const engine::UiObjects ui = engine::BuildUi(canvasObject, kOverlay);
  // Icons only show: a touch on one goes to what lies under it.
  for (const char* icon : {"MoneyIcon", "TicketIcon", "DriverIcon", "SettingsIcon", "OpenUpgradeIcon"})
    ui.Get<engine::Image>(icon).raycastTarget = false;
  // The bonus button appears when the bonus timer has run, not at start.
  ui["WatchAdsButton"].SetActive(false);

  // Sits on the canvas object itself, the one tagged "GameController", so finding that tag also
  // leads to this component.
  auto& cm = canvasObject.AddComponent<CanvasManager>();
  cm.cName = ui.Get<engine::Text>("NameText");
  cm.moneyText = ui.Get<engine::Text>("MoneyText");
  // The price of a ride in the top left panel. It is easily mixed up with ticketPricePrice below,
  // which is what the next ticket upgrade costs.
  cm.ticketPrice = ui.Get<engine::Text>("TicketPriceText");
  // This is the bar itself and not "ExperienceBarBack", the dark strip behind it. Both are 360 x
  // 26, so a full bar covers the strip exactly.
  cm.dBar = ui.Get<engine::Image>("ExperienceBar");
  cm.dSkillText = ui.Get<engine::Text>("DriverLevelText");
  // The button was switched off above but is still looked up here, so the CanvasManager holds it
  // from the start and can show it later.
  cm.watchAds = ui.Get<engine::Button>("WatchAdsButton");
  cm.openUpgrade = ui.Get<engine::Button>("OpenUpgradeButton");
  cm.closeUpgrade = ui.Get<engine::Button>("CloseUpgradeButton");
  cm.settingsButton = ui.Get<engine::Button>("SettingsButton");
  cm.settingsButtonClose = ui.Get<engine::Button>("CloseSettingsButton");
  // Each upgrade has two buttons, one above the other: this pair shows a price on white, and the
  // RV pair below carries the video caption.
  cm.busUpgrade = ui.Get<engine::Button>("BusUpgradeButton");
  cm.ticketUpgrade = ui.Get<engine::Button>("TicketUpgradeButton");
  cm.busRV = ui.Get<engine::Button>("BusRVButton");
  cm.ticketRV = ui.Get<engine::Button>("TicketRVButton");
  // The two panels are held as canvas groups, so one alpha value shows or hides a panel together
  // with everything inside it.
  cm.upgradePanel = ui.Get<engine::CanvasGroup>("UpgradePanel");
  cm.settingsPanel = ui.Get<engine::CanvasGroup>("SettingsPanel");
  // The plain price labels are children of the white buttons, and the RV ones are children of the
  // video buttons, under their captions.
  cm.busUpgradePrice = ui.Get<engine::Text>("BusUpgradePrice");
  cm.ticketPricePrice = ui.Get<engine::Text>("TicketPricePrice");
  cm.busUpgradePriceRV = ui.Get<engine::Text>("BusUpgradePriceRV");
  cm.ticketUpgradePriceRV = ui.Get<engine::Text>("TicketUpgradePriceRV");
  // The level labels belong to the panel and not to a button; each stands between its row's title
  // and its first button.
  cm.busUpgradeLevel = ui.Get<engine::Text>("BusUpgradeLevel");
  cm.ticketPriceLevel = ui.Get<engine::Text>("TicketPriceLevel");
  // The passenger panel: a row per colour on board (its rows are shown and hidden by count).
  const PassengerPanelView passengers = BuildPassengerPanel(scene, canvasObject.transform());
  // The panel comes from a builder of its own and not from kOverlay, so its parts are taken from
  // the returned view instead of being looked up by name.
  cm.passengerPanel = passengers.passengerPanel;
  // Only the index links a colour to its label: 0 red, 1 blue, 2 green, 3 pink, 4 orange.
  // BuildPassengerPanel has to keep this order, or a count would appear beside the wrong colour.
  cm.redPersonCount = passengers.countLabels[0];
  cm.bluePersonCount = passengers.countLabels[1];
  cm.greenPersonCount = passengers.countLabels[2];
  cm.pinkPersonCount = passengers.countLabels[3];
  cm.orangePersonCount = passengers.countLabels[4];
  cm.myListener = listener;
  // The caption of the button that calls MusicToggle. Its row in the table has no text, so it
  // relies on the CanvasManager to fill it in.
  cm.soundLabel = ui.Get<engine::Text>("MuteLabel");
  cm.moneySpritePrefab = MoneySpritePrefab();
  cm.moneySpriteLauncher = &ui["MoneyPanel"].transform();
  // The table has no column for tags, so this one is set by hand.
  ui["MoneyIcon"].SetTag("Money");
  // These are the same two events that refreshPrices listens to below, so an upgrade announced
  // through either of them also brings the price labels up to date.
  cm.seatUpgrade = events.seatUpgrade;
  cm.moneyUpgrade = events.moneyUpgrade;

  // The settings entries the overlay does not bind itself.
  ui.Get<engine::Button>("MuteButton").onClick.Subscribe(&cm, &CanvasManager::MusicToggle);
  ui.Get<engine::Button>("TermsButton").onClick.Subscribe(&cm, &CanvasManager::ToS);
  ui.Get<engine::Button>("PrivacyButton").onClick.Subscribe(&cm, &CanvasManager::PP);

  // Labels follow the money and the upgrades bought anywhere in the scene.
  engine::Ref<CanvasManager> overlay = &cm;
  // The four subscriptions are tied to an object of their own and not to the canvas.
  auto& listeners = scene.CreateGameObject("GameEventListeners");
  // The handlers outlive this function, so they capture the Ref by value; capturing the local by
  // reference would leave it dangling. The test inside makes an event that arrives after the
  // overlay is gone do nothing.
  auto refreshMoney = [overlay] {
    if (overlay) overlay->UpdateMoneyUI();
  };
  auto refreshPrices = [overlay] {
    if (overlay) overlay->UpdatePrice();
  };
  // Two events lead to each handler. A handler passes no amount on: it only tells the
  // CanvasManager to refresh, so it does not matter which of the two events came.
  Listen(scene, listeners, events.moneyUIUpdate, refreshMoney);
  Listen(scene, listeners, events.moneyUpdate, refreshMoney);
  Listen(scene, listeners, events.seatUpgrade, refreshPrices);
  Listen(scene, listeners, events.moneyUpgrade, refreshPrices);
  return cm;
}

}  // namespace game
