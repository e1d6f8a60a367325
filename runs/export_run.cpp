/*
 * Exports boots in slices driven by a timer. StartExport begins the work, settles what happens to
 * pictures already there, and hands the work to an ExportRun. Its Tick then steps the work until
 * it is finished and closes the run with a summary.
 */
#include "runs/export_run.h"

#include "base/message_text.h"
#include "runs/run_messages.h"

namespace tarvex {
namespace {

constexpr StageTimer kSavingStage{kExportTimer, "saving"};

class ExportRun final : public Run {
 public:
  ExportRun(RunContext& context, std::unique_ptr<BootExport> work) : d_(context), work_(std::move(work)) {}

  void Tick() override {
    const std::uint64_t start = d_.clock().NowMs();
    // The clock is read after each step, so a tick makes at least one step however slow: with
    // steps of 15 ms it makes three, stopping at 45.
    while (work_->Step() && d_.clock().NowMs() - start < kExportTickWorkMs) {
    }
    d_.SetProgress(work_->Done(), work_->Total());
    if (!work_->Finished()) {
      d_.SetStatus(SavingBootsProgressText(work_->Done(), work_->Total()));
      return;
    }
    std::vector<std::string> lines;
    lines.push_back("saved " + std::to_string(work_->saved().size()) + " to " + work_->folder());
    for (const SkippedBoot& skipped : work_->skipped()) lines.push_back("not saved " + skipped.boot + ": " + skipped.reason);
    RunEnd end;
    end.status = kBootsSavedText;
    end.message = ExportEndText(work_->folder(), work_->saved().size(), work_->skipped());
    end.lines = std::move(lines);
    d_.Close(std::move(end));
  }

  const BootExport& work() const { return *work_; }

 private:
  RunContext& d_;
  std::unique_ptr<BootExport> work_;
};

}  // namespace

const BootExport* ExportOf(const RunDriver& driver) {
  // Gives null both when there is no current run and when it is of another kind.
  const auto* run = dynamic_cast<const ExportRun*>(driver.current());
  return run ? &run->work() : nullptr;
}

std::string StartExport(RunDriver& driver, BootExportSetup setup, PicturesThere there) {
  RunContext& context = driver.context();
  // Ask starts out as not replacing; only a Yes below changes that.
  setup.replace = there == PicturesThere::Replace;
  auto work = std::make_unique<BootExport>(context.fs(), std::move(setup));
  // A failure returns before context.Begin, so no run is opened and the work is freed here.
  if (Status begun = work->Begin(); !begun) {
    const std::string reason = ExportNotBegunText(begun.error().message);
    if (context.door() == FrontDoor::Window) context.dialogs().Message(reason, MessageIcon::Error, MessageButtons::Ok);
    return reason;
  }
  if (there == PicturesThere::Ask) {
    const std::vector<std::string> pictures = work->PicturesThere();
    if (!pictures.empty())
      work->SetReplace(context.dialogs().Message(ReplacePicturesText(work->folder(), pictures), MessageIcon::Question,
                                                 MessageButtons::YesNo) == MessageAnswer::Yes);
  }
  context.Begin(RunKind::Export, "export to " + work->folder(), kSavingBootsText);
  context.SetProgress(0, work->Total());
  // Moves the work away, so its folder and total are read above.
  context.Adopt(std::make_unique<ExportRun>(context, std::move(work)));
  // The first boots are saved at the first tick, once the window shows the
  // status.
  context.Enter(kSavingStage);
  return {};
}

}  // namespace tarvex
