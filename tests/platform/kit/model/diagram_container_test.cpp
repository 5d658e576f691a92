/*
 * Checks what the container promises about the objects it holds: numbering, drawing order, hit
 * testing, selection, moving, object factories and the notices sent to listeners. The tests add
 * small shapes through one helper, act on the container and then read its state or the counters of
 * a recording listener. The container owns what is added, so the plain pointers kept by the tests
 * hold until the object is deleted. A listener is registered by address, so it has to outlive the
 * container or be taken off before it goes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/kit/model/diagram_container.h"

namespace {

using kit::DiagramContainer;
using kit::DiagramObject;
using kit::Rect;

// An itemId of -1 asks the container to choose a number. The rectangle is set before adding, 10 by
// 10 from the given corner, and the result points at an object the container now owns.
DiagramObject* AddAt(DiagramContainer& c, double left, double top, int itemId = -1) {
  auto object = std::make_unique<kit::DiagramShape>();
  object->SetRect(Rect(left, top, left + 10, top + 10), false);
  object->SetItemID({itemId, false});
  return c.Add(std::move(object));
}

// Records every notice; keeps the removed pointers' names to show they were
// still valid during the call.
struct Recorder : kit::ContainerListener {
  std::vector<std::string> removedNames;
  int removedCalls = 0, selectionChanges = 0, redraws = 0, moves = 0, adds = 0;
  void OnObjectsRemoved(DiagramContainer&, const std::vector<DiagramObject*>& objects) override {
    ++removedCalls;
    // Reading the name goes through the pointer, so a notice sent after deletion would read freed
    // memory here.
    for (DiagramObject* o : objects) removedNames.push_back(o->GetName());
  }
  void OnObjectAdded(DiagramContainer&, DiagramObject*) override { ++adds; }
  void OnSelectionChanged(DiagramContainer&) override { ++selectionChanges; }
  void OnPositionSizeChanged(DiagramContainer&) override { ++moves; }
  void OnRedraw(DiagramContainer&) override { ++redraws; }
};

std::vector<DiagramObject*> Order(const DiagramContainer& c) {
  std::vector<DiagramObject*> order;
  for (int i = 0; i < c.GetCount(); ++i) order.push_back(c.GetObject(i));
  return order;
}

TEST(DiagramContainer, ItemIdsAreGivenFromOneUpSkippingUsedAndKeptOtherwise) {
  DiagramContainer c;
  DiagramObject* kept = AddAt(c, 0, 0, 2);
  DiagramObject* first = AddAt(c, 0, 0);
  DiagramObject* second = AddAt(c, 0, 0);
  DiagramObject* twin = AddAt(c, 0, 0, 2);
  EXPECT_EQ(kept->GetItemID().value, 2);
  EXPECT_EQ(first->GetItemID().value, 1);
  EXPECT_EQ(second->GetItemID().value, 3);  // 2 is taken
  EXPECT_EQ(twin->GetItemID().value, 2);    // a given number is kept even when shared
  auto connector = std::make_unique<kit::DiagramObject>();
  // The number 9 is dropped because the second field marks a connector; 1, 2 and 3 are in use, so
  // it gets 4.
  connector->SetItemID({9, true});
  EXPECT_EQ(c.Add(std::move(connector))->GetItemID().value, 4);  // connectors always get one
}

TEST(DiagramContainer, OrderMovesFollowTheDrawingOrder) {
  DiagramContainer c;
  DiagramObject* a = AddAt(c, 0, 0);
  DiagramObject* b = AddAt(c, 0, 0);
  DiagramObject* d = AddAt(c, 0, 0);
  // The rows build on one another: each starts from the order the row before it left, beginning
  // with a, b, d. Index 0 is the back, and moving an object already at that end returns false and
  // changes nothing.
  struct Case {
    bool (DiagramContainer::*move)(DiagramObject*);
    DiagramObject* object;
    bool moved;
    std::vector<DiagramObject*> order;
  } cases[] = {
      {&DiagramContainer::MoveForward, a, true, {b, a, d}},
      {&DiagramContainer::MoveToFront, b, true, {a, d, b}},
      {&DiagramContainer::MoveToFront, b, false, {a, d, b}},
      {&DiagramContainer::MoveBackward, d, true, {d, a, b}},
      {&DiagramContainer::MoveBackward, d, false, {d, a, b}},
      {&DiagramContainer::MoveToBack, b, true, {b, d, a}},
      {&DiagramContainer::MoveForward, a, false, {b, d, a}},
  };
  for (const Case& t : cases) {
    EXPECT_EQ((c.*t.move)(t.object), t.moved);
    EXPECT_EQ(Order(c), t.order);
  }
  EXPECT_EQ(c.IndexOf(d), 1);
}

TEST(DiagramContainer, HitTestFindsTheTopmostVisibleObject) {
  DiagramContainer c;
  DiagramObject* below = AddAt(c, 0, 0);
  DiagramObject* above = AddAt(c, 5, 5);
  // The shapes cover 0 to 10 and 5 to 15, so (7,7) lies in both and the later added one wins,
  // while (2,2) lies in the lower one alone.
  EXPECT_EQ(c.HitTest({7, 7}), above);
  EXPECT_EQ(c.HitTest({2, 2}), below);
  EXPECT_EQ(c.HitTest({50, 50}), nullptr);
  above->SetVisible(false);
  EXPECT_EQ(c.HitTest({7, 7}), below);
}

TEST(DiagramContainer, SelectionKeepsOrderAndSingleModeReplaces) {
  DiagramContainer c;
  Recorder r;
  c.AddListener(&r);
  DiagramObject* a = AddAt(c, 0, 0);
  DiagramObject* b = AddAt(c, 0, 0);
  DiagramObject* d = AddAt(c, 0, 0);
  c.Select(d);
  c.Select(a);
  c.Select(d);  // already selected: no change
  EXPECT_EQ(c.GetSelection(), (std::vector<DiagramObject*>{d, a}));
  EXPECT_EQ(c.GetSelectedObject(0), d);
  EXPECT_EQ(c.GetSelectedObject(2), nullptr);
  EXPECT_EQ(r.selectionChanges, 2);

  c.SetEditMode(true, kit::kEditSingleSelection);  // keeps only the first
  EXPECT_EQ(c.GetSelection(), (std::vector<DiagramObject*>{d}));
  c.Select(b);
  EXPECT_EQ(c.GetSelection(), (std::vector<DiagramObject*>{b}));
  c.ClearSelection();
  EXPECT_EQ(c.GetSelectedCount(), 0);

  kit::DiagramShape stranger;
  c.Select(&stranger);  // not in the container
  EXPECT_EQ(c.GetSelectedCount(), 0);
  // The recorder is declared after the container and so dies first; left registered, it would be
  // called by the container's destructor when already gone.
  c.RemoveListener(&r);
}

TEST(DiagramContainer, ListenersHearOfRemovalBeforeTheObjectIsDeleted) {
  // Declared outside the block so that it is still alive when the container's destructor sends its
  // last notice.
  Recorder r;
  {
    DiagramContainer c;
    c.AddListener(&r);
    DiagramObject* a = AddAt(c, 0, 0);
    a->SetName("a");
    DiagramObject* b = AddAt(c, 0, 0);
    b->SetName("b");
    DiagramObject* d = AddAt(c, 0, 0);
    d->SetName("d");
    c.Select(b);
    r.selectionChanges = 0;
    EXPECT_TRUE(c.Remove(b));
    // The pointer is stale now, so the container may compare its address with those it holds but
    // must not read through it.
    EXPECT_FALSE(c.Remove(b));  // gone
    EXPECT_EQ(c.GetSelectedCount(), 0);
    EXPECT_EQ(r.selectionChanges, 1);
    // Detaching sends the same removal notice as removing, but hands the object over alive to the
    // caller, with its container cleared.
    std::unique_ptr<DiagramObject> detached = c.Detach(d);
    ASSERT_TRUE(detached);
    EXPECT_EQ(detached->GetContainer(), nullptr);
    EXPECT_EQ(c.GetCount(), 1);
    // The destructor tells of what it still holds.
  }
  EXPECT_EQ(r.removedNames, (std::vector<std::string>{"b", "d", "a"}));
  EXPECT_EQ(r.removedCalls, 3);
}

TEST(DiagramContainer, RemoveAllTellsOnceAndStartsIdsAgain) {
  DiagramContainer c;
  Recorder r;
  c.AddListener(&r);
  AddAt(c, 0, 0);
  AddAt(c, 0, 0);
  // Both objects go in a single notice, and numbering starts over, so the next object gets 1 and
  // not 3.
  c.RemoveAll();
  EXPECT_EQ(r.removedCalls, 1);
  EXPECT_EQ(r.removedNames.size(), 2u);
  EXPECT_EQ(c.GetCount(), 0);
  EXPECT_EQ(AddAt(c, 0, 0)->GetItemID().value, 1);
  c.RemoveListener(&r);
}

TEST(DiagramContainer, SetRectMovesObjectsWithTheCorner) {
  struct Case {
    Rect before, after;
    double left;  // of an object that stood at 20
  } cases[] = {
      {Rect(0, 0, 800, 480), Rect(0, 0, 800, 480), 20},
      {Rect(0, 0, 800, 480), Rect(100, 50, 900, 530), 120},
      {Rect(), Rect(100, 50, 900, 530), 120},          // old empty: by the corner itself
      {Rect(10, 0, 810, 480), Rect(0, 0, 0, 480), 20},  // new empty: nothing moves
      {Rect(10, 0, 810, 480), Rect(30, 0, 830, 480), 40},
  };
  for (const Case& t : cases) {
    DiagramContainer c;
    c.SetRect(t.before);
    DiagramObject* o = AddAt(c, 20, 20);
    // Objects shift by the difference of the top-left corners: from 10 to 30 is 20, so an object
    // at 20 ends at 40. The container takes the new rectangle even when it is empty and nothing
    // shifts.
    c.SetRect(t.after);
    EXPECT_EQ(o->GetRect().left, t.left);
    EXPECT_EQ(c.GetRect(), t.after);
  }
}

TEST(DiagramContainer, ScrollBarColoursAreStoredOnlyWhenSwitchingOn) {
  DiagramContainer c;
  kit::ScrollBarColorTheme theme;
  theme.fill = kit::Brush(kit::Color(1, 0, 0));
  c.EnableScrollBars(true, &theme, 2);
  kit::ScrollBarColorTheme other;
  c.EnableScrollBars(false, &other, 3);
  EXPECT_FALSE(c.IsScrollBarsEnabled());
  EXPECT_EQ(c.GetScrollBarsColorTheme(), theme);
  EXPECT_EQ(c.GetScrollBarsStyle(), 2);
}

TEST(DiagramContainer, MakesObjectsByExactClassName) {
  DiagramContainer c;
  // A name registered here belongs to this container alone; a globally registered one is found
  // through the container as well.
  c.GetFactories().Register("Local", [] { return std::make_unique<kit::DiagramShape>(); });
  kit::ObjectFactories::Global().Register(
      "KitTestGlobal", [] { return std::make_unique<kit::DiagramImageObject>(); });
  EXPECT_NE(dynamic_cast<kit::DiagramShape*>(c.CreateCustomObject("Local").get()), nullptr);
  EXPECT_NE(dynamic_cast<kit::DiagramImageObject*>(c.CreateCustomObject("KitTestGlobal").get()),
            nullptr);
  EXPECT_EQ(c.CreateCustomObject("local"), nullptr);
  EXPECT_EQ(c.CreateCustomObject(""), nullptr);
  DiagramContainer other;
  EXPECT_EQ(other.CreateCustomObject("Local"), nullptr);
}

TEST(DiagramContainer, RedrawRequestsStopWhileRedrawingIsOff) {
  DiagramContainer c;
  Recorder r;
  c.AddListener(&r);
  DiagramObject* o = AddAt(c, 0, 0);
  r.redraws = 0;
  o->SetRect(Rect(1, 1, 2, 2));  // with redraw
  EXPECT_EQ(r.redraws, 1);
  c.SetRedraw(false);
  c.SetScale(2, 2);
  o->SetRect(Rect(1, 1, 3, 3));
  // Requests made while off are dropped and not saved up, so switching on again sends no redraw
  // and the count stays at 1. The scale still reached the object.
  c.SetRedraw(true);
  EXPECT_EQ(r.redraws, 1);
  EXPECT_EQ(o->GetScaleRatio(), 2.0);
  c.NotifyPositionSizeChanged();
  EXPECT_EQ(r.moves, 1);
  c.RemoveListener(&r);
}

}  // namespace
