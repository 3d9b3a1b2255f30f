/*
 * Checks PropertyTree mostly through JSON: a test parses a literal, changes the tree and compares
 * the text written back. Handlers that append to a local vector or set a flag show which trees and
 * values are told of a change. Three of the tests run a table of cases, each under a SCOPED_TRACE
 * that names it. The last one watches the reference count of a shared token instead, to see that a
 * parsed document frees what its subtrees were given.
 */
#include "framework/core/property_tree.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/json/json.h"

namespace Quorvex {
namespace {

using Serialization::Json;

std::unique_ptr<PropertyTree> Parse(const std::string& text) { return Json::GetPropertyTreeFromJson(text); }
// In `t.Update(*Patch(...))` the returned unique_ptr is a temporary that lives until the end of
// the full expression, so the patch tree exists for the whole merge and is gone afterwards.
std::unique_ptr<PropertyTree> Patch(const std::string& text) { return Parse(text); }

TEST(PropertyTreeOperations, ChangeTheTreeAndRaiseObjectChangedOnlyOnWhatChanged) {
  struct Case {
    const char* what;
    std::string initial;
    std::function<void(PropertyTree&)> operation;
    // Compared as exact text, so order counts: properties are written ahead of subtrees, and an
    // initial tree that lists "a":{...} before "k" is expected back with "k" first.
    std::string expected;
    // The trees whose ObjectChanged was raised, in order ("" the root, "a" its subtree).
    std::vector<std::string> events;
  } cases[] = {
      {"add a property",
       R"({"k":"v"})",
       [](PropertyTree& t) { t.AddOrUpdateProperty("n", "1"); },
       R"({"k":"v","n":"1"})",
       {""}},
      {"update a property to the same text",
       R"({"k":"v"})",
       [](PropertyTree& t) { t.AddOrUpdateProperty("k", "v"); },
       R"({"k":"v"})",
       {}},
      {"update a property in place",
       R"({"k":1})",
       [](PropertyTree& t) {
         // The kind must be given here: a PropertyValue made from text alone is a String and would
         // be written as "2" in quotes, not as 2.
         t.AddOrUpdateProperty("k", PropertyValue("2", Serialization::JsonObjectType::Number));
       },
       R"({"k":2})",
       {""}},
      {"remove a property",
       R"({"k":"v","a":{}})",
       [](PropertyTree& t) { EXPECT_TRUE(t.RemoveProperty("k")); },
       R"({"a":{}})",
       {""}},
      {"remove what is not there",
       R"({"k":"v","a":{}})",
       [](PropertyTree& t) {
         EXPECT_FALSE(t.RemoveProperty("a"));
         EXPECT_FALSE(t.RemovePropertyTree("k"));
       },
       R"({"k":"v","a":{}})",
       {}},
      {"remove a subtree",
       R"({"k":"v","a":{"x":1}})",
       [](PropertyTree& t) { EXPECT_TRUE(t.RemovePropertyTree("a")); },
       R"({"k":"v"})",
       {""}},
      {"merge objects recursively",
       R"({"a":{"x":1,"y":2},"k":"v"})",
       [](PropertyTree& t) { t.Update(*Patch(R"({"a":{"y":3,"z":4}})")); },
       R"({"k":"v","a":{"x":1,"y":3,"z":4}})",
       {"a", ""}},
      {"merge a patch that changes nothing",
       R"({"a":{"x":1},"k":"v"})",
       [](PropertyTree& t) { t.Update(*Patch(R"({"a":{"x":1},"k":"v"})")); },
       R"({"k":"v","a":{"x":1}})",
       {}},
      {"replace an array whole",
       R"({"a":{"l":[1,2,3]}})",
       [](PropertyTree& t) { t.Update(*Patch(R"({"a":{"l":[9]}})")); },
       R"({"a":{"l":[9]}})",
       {"a", ""}},
      {"a scalar replaces a subtree, a subtree a scalar",
       R"({"a":{"x":1},"k":"v"})",
       [](PropertyTree& t) { t.Update(*Patch(R"({"a":5,"k":{"y":true}})")); },
       R"({"a":5,"k":{"y":true}})",
       {""}},
      {"an object replaces an array",
       R"({"a":[1]})",
       [](PropertyTree& t) { t.Update(*Patch(R"({"a":{"x":1}})")); },
       R"({"a":{"x":1}})",
       {""}},
      {"suspended events",
       R"({"k":"v"})",
       [](PropertyTree& t) {
         // Both changes made before ResumeEvents take effect unannounced, and resuming does not
         // deliver them late: the expected event list is empty.
         t.SuspendEvents();
         t.AddOrUpdateProperty("k", "w");
         t.Update(*Patch(R"({"n":1})"));
         t.ResumeEvents();
       },
       R"({"k":"w","n":1})",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto tree = Parse(c.initial);
    std::vector<std::string> events;
    tree->ObjectChanged.Subscribe([&] { events.push_back(""); });
    // The pointer is used only before the operation, which may remove or replace this subtree.
    PropertyTree* a = tree->FindPropertyTree("a");
    if (a) a->ObjectChanged.Subscribe([&] { events.push_back("a"); });
    c.operation(*tree);
    EXPECT_EQ(Json::GetJsonFromPropertyTree(*tree), c.expected);
    // Compares the whole sequence, so a missing, repeated or misplaced event fails. For the
    // recursive merge it must be "a", then "": the subtree reports before the root, although the
    // root's handler was subscribed first.
    EXPECT_EQ(events, c.events);
  }
}

TEST(PropertyTreeOperations, AnUpdateInPlaceKeepsTheValueObjectAndTellsItsSubscribers) {
  auto tree = Parse(R"({"k":"v"})");
  PropertyValue* value = tree->GetProperty("k");
  std::vector<std::string> seen;
  value->ValueChanged().Subscribe([&](const std::string& text) { seen.push_back(text); });
  tree->AddOrUpdateProperty("k", "w");
  tree->Update(*Patch(R"({"k":"x"})"));
  // The address must survive both ways of changing the text, because callers may hold the pointer
  // and a subscription made through it.
  EXPECT_EQ(tree->GetProperty("k"), value);
  EXPECT_EQ(seen, (std::vector<std::string>{"w", "x"}));
}

TEST(PropertyTreeOperations, AHandlerThatRemovesALaterChangedTreeIsSafe) {
  auto tree = Parse(R"({"a":{"x":1},"b":{"y":1}})");
  bool bRaised = false;
  tree->FindPropertyTree("b")->ObjectChanged.Subscribe([&] { bRaised = true; });
  // "a" is merged before "b"; its handler removes "b" before the merge's events reach it.
  tree->FindPropertyTree("a")->ObjectChanged.Subscribe([&] { tree->RemovePropertyTree("b"); });
  // The patch changes both subtrees, so "b" has an event of its own due. By then the handler of
  // "a" has removed it, and Update must not go on to raise it.
  tree->Update(*Patch(R"({"a":{"x":2},"b":{"y":2}})"));
  EXPECT_FALSE(bRaised);
  EXPECT_EQ(Json::GetJsonFromPropertyTree(*tree), R"({"a":{"x":2}})");
}

TEST(PropertyTreeOperations, KeysAreAddedOnceAndNeverNull) {
  PropertyTree tree;
  tree.AddProperty("k", "v");
  tree.AddPropertyTree("t");
  struct Case {
    const char* what;
    std::function<void()> operation;
    // A fragment looked for inside what(), so a case may give just the start of the message or,
    // for the null key, only the parameter name.
    std::string message;
  } cases[] = {
      {"a property under a property key", [&] { tree.AddProperty("k", "w"); },
       "A property with the same key 'k' already exists in the property tree. Consider using "
       "AddOrUpdateProperty "
       "method if you want different behaviour."},
      {"a property under a tree key", [&] { tree.AddProperty("t", "w"); },
       "A property with the same key 't' already exists"},
      {"a tree under a property key", [&] { tree.AddPropertyTree("k"); },
       "A property tree with the same key 'k' already exists in the property tree."},
      {"a null key", [&] { tree.AddProperty(std::string_view(), "w"); }, "(Parameter 'key')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.operation();
      ADD_FAILURE() << "not refused";
    } catch (const ArgumentException& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // A refused call must leave no trace: "k" keeps "v" rather than "w", and "t" is still an empty
  // subtree.
  EXPECT_EQ(Json::GetJsonFromPropertyTree(tree), R"({"k":"v","t":{}})");
}

TEST(PropertyTreeOperations, WhatADeepSubtreeOfAParsedDocumentComesToHoldGoesWithTheDocument) {
  // A parsed document's subtrees live in its memory; whatever one of them is given later (a
  // handler, a value or a tree made by code, the index of a large level) must still be released
  // when the document goes. Each case hands the subtree something that holds `token`.
  struct Case {
    const char* what;
    const char* path;
    // Takes the token by reference, so the call itself adds no owner; only the copy captured by a
    // handler raises the count.
    std::function<void(PropertyTree&, const std::shared_ptr<int>&)> give;
  } cases[] = {
      {"a handler", "a/b",
       [](PropertyTree& t, const std::shared_ptr<int>& token) { t.ObjectChanged.Subscribe([token] {}); }},
      {"a value made by code", "a/b",
       [](PropertyTree& t, const std::shared_ptr<int>& token) {
         auto value = std::make_shared<PropertyValue>("v");
         value->ValueChanged().Subscribe([token](const std::string&) {});
         t.AddProperty("added", value);
       }},
      {"a tree made by code", "a/b",
       [](PropertyTree& t, const std::shared_ptr<int>& token) {
         auto tree = std::make_unique<PropertyTree>();
         tree->ObjectChanged.Subscribe([token] {});
         t.AddPropertyTree("added", std::move(tree));
       }},
      {"a handler on a parsed value", "a/b",
       [](PropertyTree& t, const std::shared_ptr<int>& token) {
         // A parsed scalar starts as a view of the document's memory; ValueChanged() gives it an
         // Extra of its own for the handler, which the value's destructor deletes. Dropping the
         // document's memory without running that destructor would leave the token held.
         t.GetProperty("x")->ValueChanged().Subscribe([token](const std::string&) {});
       }},
      {"the index of a large level", "a/big",
       [](PropertyTree& t, const std::shared_ptr<int>& token) {
         EXPECT_NE(t.GetProperty("k29"), nullptr);  // a lookup in a large level builds its index
         t.GetProperty("k30")->ValueChanged().Subscribe([token](const std::string&) {});
       }},
  };
  std::string text = R"({"a":{"b":{"x":1},"big":{)";
  for (int k = 0; k < 40; ++k) text += (k ? ",\"k" : "\"k") + std::to_string(k) + "\":" + std::to_string(k);
  text += R"(}},"c":[1,2]})";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto token = std::make_shared<int>(0);
    auto tree = Parse(text);
    c.give(*tree->GetPropertyTree(c.path), token);
    // Shows that the handler really holds a copy; without this, a case that stored nothing would
    // pass the final check.
    EXPECT_GT(token.use_count(), 1);
    tree.reset();
    EXPECT_EQ(token.use_count(), 1) << "released with the document";
  }
}

}  // namespace
}  // namespace Quorvex
