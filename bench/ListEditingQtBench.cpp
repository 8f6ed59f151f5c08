// The selection window's editing commands through its Qt window, at 1,000 to 100,000 pictures:
// the button or drop, the presenter, the models' notifications and the views' handling of them,
// up to the window drawn again. Each measured iteration is one step of the event loop as the user
// causes it. Runs on the offscreen platform unless another is asked for.

#include "bench/EditingBench.h"
#include "views/qt/DualListDlgView.h"
#include "views/qt/EntryListView.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace valtura::bench {
namespace {

class TWindowFixture : public TEditingFixture {
public:
  explicit TWindowFixture(std::size_t count) : TEditingFixture(count), View(Window) {
    View.show();
    Shown = QTest::qWaitForWindowExposed(&View);
  }
  // Lets the window catch up with the set-up before the clock runs again.
  static void Settle() { QCoreApplication::processEvents(); }

  TDualListDlgView View;
  bool Shown = false;
};

void Click(QToolButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
  // The delayed layout and the painting of the changed lists.
  QCoreApplication::processEvents();
}

void DropOn(TDualListDlgView& view, QTreeView* target, TListSide origin, int row) {
  const std::unique_ptr<QMimeData> data(TEntryListView::DragData(&view, origin));
  const QPoint at = target->visualRect(target->model()->index(row, 1)).center();
  // As the platform delivers a drag: it enters, moves to the drop point, and drops.
  QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
  QApplication::sendEvent(target->viewport(), &enter);
  QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
  QApplication::sendEvent(target->viewport(), &move);
  QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
  QApplication::sendEvent(target->viewport(), &drop);
  QCoreApplication::processEvents();
}

bool Appeared(const TWindowFixture& fixture, benchmark::State& state) {
  if (!fixture.Shown)
    state.SkipWithError("the window did not appear");
  return fixture.Shown;
}

void IncludeAllInWindow(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  TWindowFixture fixture(count);
  if (!Appeared(fixture, state))
    return;
  for (auto _ : state) {
    state.PauseTiming();
    fixture.Fill(count);
    TWindowFixture::Settle();
    state.ResumeTiming();
    Click(fixture.View.IncAllBtn);
  }
  if (fixture.Window.DstList().Count() != count)
    state.SkipWithError("the click did not reach the lists");
  state.SetComplexityN(state.range(0));
}

void ExcludeAllIntoSortedSourceInWindow(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  TWindowFixture fixture(count);
  if (!Appeared(fixture, state))
    return;
  for (auto _ : state) {
    state.PauseTiming();
    fixture.Fill(count / 2);
    TWindowFixture::Settle();
    state.ResumeTiming();
    Click(fixture.View.ExcAllBtn);
  }
  if (fixture.Window.SrcList().Count() != count)
    state.SkipWithError("the click did not reach the lists");
  state.SetComplexityN(state.range(0));
}

void ToTopWithEveryOtherSelectedInWindow(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  TWindowFixture fixture(count);
  if (!Appeared(fixture, state))
    return;
  for (auto _ : state) {
    state.PauseTiming();
    fixture.Fill(0);
    TEditingFixture::SelectEvery(fixture.Window.List(TListSide::Sequence), 2);
    TWindowFixture::Settle();
    state.ResumeTiming();
    Click(fixture.View.TopBtn);
  }
  if (fixture.Window.DstList().LastSelected() + 1 != (count + 1) / 2)
    state.SkipWithError("the click did not reach the lists");
  state.SetComplexityN(state.range(0));
}

std::size_t Dropped(std::size_t count) { return std::min<std::size_t>(5000, count / 2); }

void DropFromSourceIntoSequenceInWindow(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  TWindowFixture fixture(count + count / 2);
  if (!Appeared(fixture, state))
    return;
  for (auto _ : state) {
    state.PauseTiming();
    fixture.Fill(count);
    TEditingFixture::SelectEvery(fixture.Window.List(TListSide::Source), count / Dropped(count), Dropped(count));
    TWindowFixture::Settle();
    state.ResumeTiming();
    DropOn(fixture.View, fixture.View.DstList, TListSide::Source, 0);
  }
  if (fixture.Window.DstList().Count() != count / 2 + Dropped(count))
    state.SkipWithError("the drop did not reach the lists");
  state.SetComplexityN(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
}

BENCHMARK(IncludeAllInWindow)->Apply(Sizes);
BENCHMARK(ExcludeAllIntoSortedSourceInWindow)->Apply(Sizes);
BENCHMARK(ToTopWithEveryOtherSelectedInWindow)->Apply(Sizes);
BENCHMARK(DropFromSourceIntoSequenceInWindow)->Apply(Sizes);

} // namespace
} // namespace valtura::bench
