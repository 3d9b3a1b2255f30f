/*
 * Assembles the seat and helper-bus pieces of the city scene as object trees, then links their
 * components by writing references straight into their fields. AddPlayerSeats ties the bus's
 * SeatStatus to the overlay above it; BuildHelperBusPad joins a pad, its bus and its offer panel;
 * BuildDropOffZone supplies a tagged trigger zone; BuildPassengerPanel returns the view that
 * UpdatePassengerPanel fills. Child order matters throughout, because the effect holder, the
 * helper bus and the colour rows are found by position, so new children belong after them.
 */
#include "game/seats/seat_builders.h"

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/graphics/color.h"
#include "engine/graphics/off_screen_target.h"
#include "engine/graphics/renderer.h"
#include "engine/math/vector2.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/kit/builder_kit.h"
#include "game/kit/models.h"
#include "game/kit/pad_label.h"
#include "game/seats/ai_bus.h"
#include "game/seats/happiness_bar.h"
#include "game/seats/happiness_faces.h"
#include "game/seats/helper_bus_ui.h"
#include "game/seats/over_bus_ui_manager.h"
#include "game/seats/seat_status.h"
#include "game/stations/passenger_type.h"
#include "game/stations/station_builders.h"

namespace kit = game::kit;
using kit::AddHiddenGroup;
using kit::AddImage;
using kit::Element;

namespace {

// A row's object name: its colour's label with a capital ("Red").
std::string RowName(const PassengerColour& colour) {
  std::string name = colour.label;
  // Needs a label that begins with a lower-case ASCII letter: 'r' (114) becomes 114 - 97 + 65 =
  // 82, which is 'R'. A label already capitalised would turn into '2'.
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

}  // namespace

engine::Prefab OnePlusPrefab() {
  // The recipe captures nothing, so the overlay can keep it in onePlusUI and use it long after
  // this call has returned.
  return engine::Prefab{"OnePlus", [](engine::GameObject& root) {
                          auto& rect = engine::RectTransform::Of(root);
                          rect.SetSizeDelta({120, 80});
                          kit::AddLabel(root, "+1", 64).color = {0.2f, 0.85f, 0.3f, 1};
                        }};
}

// Call it once per bus: an existing seat state is reused, but the overlay is created anew on each
// call.
PlayerSeats AddPlayerSeats(engine::GameObject& bus, const PlayerSeatsParams& params) {
  engine::Scene& scene = bus.scene();
  // The bus may already carry its seat state (set up by the driving code or a test).
  SeatStatus* existing = bus.GetComponent<SeatStatus>();
  SeatStatus& seats = existing ? *existing : bus.AddComponent<SeatStatus>();
  // Null parameters are skipped, so a seat state that was set up earlier keeps its own events and
  // agent.
  if (params.moneyUIUpdate) seats.moneyUIUpdate = params.moneyUIUpdate;
  if (params.moneyFly) seats.moneyFly = params.moneyFly;
  if (params.agent) seats.myBusAgent = params.agent;

  engine::GameObject& canvasObject = scene.CreateGameObject("OverBusUI", &bus.transform());
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.sortingOrder = 1;
  engine::Transform& root = canvasObject.transform();

  // The +1 effects rise from the first child.
  Element(scene, "EffectHolder", root, {0, 560}, {200, 100});

  engine::GameObject& seatBack = Element(scene, "SeatBar", root, {0, 480}, {320, 40});
  kit::AddIndicator(seatBack, {0, 0, 0, 0.5f});
  engine::GameObject& seatFill = Element(scene, "SeatFill", seatBack.transform(), {0, 0}, {320, 40});
  auto& seatImage = kit::AddIndicator(seatFill, {0.95f, 0.8f, 0.2f, 1});
  // Empty at first, in step with the overlay's seatBarClamp, which also starts at 0 and eases from
  // there.
  seatImage.fillAmount = 0;
  engine::GameObject& seatLabel = Element(scene, "SeatText", seatBack.transform(), {0, 0}, {320, 40});
  // Matches SeatStatus's default seatCount of 4, which Start replaces with the bus level + 3.
  auto& seatText = kit::AddLabel(seatLabel, "0 / 4", 28);
  seatText.color = engine::Color::white();

  engine::GameObject& happyPanel = Element(scene, "HappinessPanel", root, {0, 420}, {320, 50});
  auto& happyGroup = AddHiddenGroup(happyPanel);
  // Both bars share one rectangle, x -110 to 150, and the face spans -162 to -118, which leaves a
  // gap of 8 units. Move or resize the two bars together.
  engine::GameObject& backBar = Element(scene, "BackBar", happyPanel.transform(), {20, 0}, {260, 30});
  auto& backImage = kit::AddIndicator(backBar, {0.9f, 0.25f, 0.2f, 1});
  engine::GameObject& frontBar = Element(scene, "FrontBar", happyPanel.transform(), {20, 0}, {260, 30});
  auto& frontImage = kit::AddIndicator(frontBar, {0.3f, 0.85f, 0.35f, 1});
  engine::GameObject& face = Element(scene, "Status", happyPanel.transform(), {-140, 0}, {44, 44});
  auto& faceImage = kit::AddIndicator(face, engine::Color::white(), "happy");

  RegisterHappinessFaces();  // the status image's sprites
  auto& happiness = happyPanel.AddComponent<HappinessBar>();
  happiness.frontHappinessBar = &frontImage;
  happiness.backHappinessBar = &backImage;
  happiness.statusImage = &faceImage;
  happiness.happyStatus = "happy";
  happiness.notrStatus = "neutral";
  happiness.angryStatus = "angry";

  auto& overlay = canvasObject.AddComponent<OverBusUIManager>();
  overlay.happinessBarScript = &happiness;
  overlay.mySeats = &seats;
  overlay.happinessBarPanel = &happyGroup;
  overlay.seatStatus = &seatImage;
  overlay.seatStatusText = &seatText;
  overlay.onePlusUI = OnePlusPrefab();
  // The link runs both ways: the overlay reads the seats, and SeatStatus::LateUpdate calls the
  // overlay to show the happiness panel and start the loss when the first seat fills, and to undo
  // both when the last one empties. Left null, those calls are skipped and the panel stays hidden.
  seats.myOverBusUIManager = &overlay;
  return {&seats, &overlay, &happiness};
}

engine::GameObject& BuildHelperBusPad(engine::Scene& scene, const HelperBusPadLayout& layout,
                                      engine::Transform* parent) {
  engine::GameObject& pad = kit::Object(scene, layout.name, parent, layout.position);
  kit::TriggerBox(pad, layout.padSize);
  {
    engine::Renderer& look = kit::Model(
        pad, {layout.padSize.x, 0.05f, layout.padSize.z}, {0, -layout.padSize.y / 2, 0}, kHelperStopColour,
        kit::Join(kit::FloorTileParts(layout.padSize, {0.95f, 0.8f, 0.2f, 1}, kHelperStopColour),
                  kit::BusIcon({0, 0, 0}, 3, kHelperStopColour)));
    // The parts carry their own centres, so they need the same drop the model's centre was given:
    // 2 metres for the default pad height of 4.
    for (auto& part : look.parts) part.center = part.center + engine::Vector3{0, -layout.padSize.y / 2, 0};
    look.castShadows = false;
  }

  // The helper bus must be the pad's first child.
  engine::GameObject& bus =
      scene.CreateGameObject("HelperBus" + std::to_string(layout.whichHelper), &pad.transform());
  bus.transform().SetLocalPosition(layout.busOffset);
  bus.SetTag("AIBus");
  auto& body = bus.AddComponent<engine::Rigidbody>();
  // The agent drives the bus, so forces and gravity must not move it as well.
  body.SetIsKinematic(true);
  body.SetUseGravity(false);
  auto& box = bus.AddComponent<engine::BoxCollider>();
  box.SetSize({2.5f, 3, 6});
  // Half the height of 3, which puts the underside of the box at the bus's origin.
  box.SetCenter({0, 1.5f, 0});
  kit::Model(bus, {2.5f, 3, 6}, {0, 1.5f, 0}, kHelperStopColour, kit::BusParts({2.5f, 3, 6}));
  auto& agent = bus.AddComponent<engine::NavMeshAgent>();
  agent.speed = layout.busSpeed;
  // Just under half the bus's width of 2.5 (1.25).
  agent.radius = 1.2f;
  auto& helper = bus.AddComponent<AIBus>();
  helper.passengerStation = layout.passengerStation;
  helper.targetStation = layout.targetStation;
  helper.moneyUIUpdate = layout.moneyUIUpdate;

  engine::GameObject& canvasObject = scene.CreateGameObject("HelperBusCanvas", &pad.transform());
  canvasObject.AddComponent<engine::Canvas>().sortingOrder = 2;
  engine::GameObject& panel = Element(scene, "HelperBusPanel", canvasObject.transform(), {0, 300},
                                      {520, 220});  // clear of the joystick
  auto& group = AddHiddenGroup(panel);
  AddImage(panel, {0.13f, 0.15f, 0.2f, 0.92f});
  kit::AddLabel(Element(scene, "Title", panel.transform(), {0, 60}, {500, 60}), "Helper bus", 40);
  engine::GameObject& buttonObject = Element(scene, "BuyButton", panel.transform(), {0, -40}, {260, 90});
  AddImage(buttonObject, {0.3f, 0.85f, 0.35f, 1});
  auto& button = buttonObject.AddComponent<engine::Button>();
  // The text is typed in, not derived from kHelperPrice, so change the two together.
  auto& price =
      kit::AddLabel(Element(scene, "Price", buttonObject.transform(), {0, 0}, {260, 90}), "300", 40);

  // What the pad sells, until its helper bus is bought (it then drives).
  engine::Ref<engine::GameObject> helperBus = &bus;
  // The price is worked out whenever the label asks: 300 while the bus exists but is inactive,
  // none once it is active or gone.
  kit::AddPadLabel(pad, "Helper bus", [helperBus] {
    return helperBus && !helperBus->activeSelf() ? kit::PadPrice::Of(HelperBusUI::kHelperPrice)
                                                 : kit::PadPrice::None();
  });
  // The bus is still active at this point; HelperBusActivator hides it if its flag is not set.
  // Filling the fields after AddComponent is in time because the button is bound only at start.
  auto& ui = pad.AddComponent<HelperBusUI>();
  ui.whichHelper = layout.whichHelper;
  ui.myUpgradeCanvas = &group;
  ui.seatUpgradeButton = &button;
  ui.moneyText = &price;
  return pad;
}

// The zone's transform serves as a pad layout's targetStation, so build the zone before the pad
// that uses it.
engine::GameObject& BuildDropOffZone(engine::Scene& scene, const std::string& name, engine::Vector3 position,
                                     engine::Vector3 size, engine::Transform* parent) {
  engine::GameObject& zone = kit::Object(scene, name, parent, position);
  zone.SetTag("StationTest");
  kit::TriggerBox(zone, size);
  engine::Renderer& look = kit::Model(zone, {size.x, 0.05f, size.z}, {}, kHelperStopColour,
                                      kit::HelperStopParts(size, kHelperStopColour));
  look.castShadows = false;
  return zone;
}

// Leaves activeSeatType null; the CanvasManager overload of UpdatePassengerPanel supplies the row
// count itself.
PassengerPanelView BuildPassengerPanel(engine::Scene& scene, engine::Transform& canvas) {
  PassengerPanelView view;
  engine::GameObject& panel = Element(scene, "PassengerPanel", canvas, {-380, 250}, {300, 425});
  view.passengerPanel = &AddHiddenGroup(panel);
  engine::GameObject& rows = Element(scene, "Rows", panel.transform(), {0, 0}, {300, 125});
  kit::AddIndicator(rows, {0, 0, 0, 0.45f});
  for (int i = 0; i < 5; ++i) {
    // Labels and rows are matched to the counts by index alone, so this table must keep the order
    // of SeatStatus::ColourCounts().
    const PassengerColour& colour = kPassengerColours[i];
    // These heights, 170 down to -150, are provisional: a refresh restacks the rows shown. Two
    // rows in a 210 holder get a step of 105 and sit at 52.5 and -52.5.
    engine::GameObject& row =
        Element(scene, RowName(colour), rows.transform(), {0, 170.0f - 80.0f * i}, {280, 70});
    kit::AddIndicator(Element(scene, "Icon", row.transform(), {-90, 0}, {60, 60}), colour.display, "figure");
    // Same spacing as UpdatePassengerPanel writes, so a refresh with a count of 0 finds the text
    // already right.
    view.countLabels[i] =
        &kit::AddLabel(Element(scene, "Count", row.transform(), {40, 0}, {180, 60}), "x   0", 36);
    view.countLabels[i]->color = engine::Color::white();
    // Must start hidden: the refresh adds to its row count only when it switches a row on, so a
    // row already active would be left out and the holder sized too small.
    row.SetActive(false);
  }
  return view;
}
