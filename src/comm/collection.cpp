/*
 * Runs one reception of readings on a worker thread, from a file, a serial port or the built-in
 * simulated device, and passes each parsed line to the reception rules. An atomic state moves from
 * Receiving through Stopping, Cancelled or Abandoned and back to Idle. That state decides who owns
 * the device history: the worker until it ends, then whichever side restores the copy that start
 * took. Every message goes through post, which counts problems and feeds the pending counter that
 * stop waits on. Once cancelled, the worker's reporter sends its text to the app log instead of
 * the user.
 */
#include "comm/collection.h"

#include <chrono>

#include "comm/reception_parser.h"
#include "data/error_reasons.h"
#include "data/system.h"
#include "data/text.h"

namespace pelnor {

namespace {

// Used for every driver timeout and the line timeout while stopping, so that a blocked read
// returns almost at once.
constexpr uint32_t kStopTimeoutMs = 1;
// Length of each slice handed to the caller's pump while stop waits for pending notifications.
constexpr int kPumpSliceMs = 100;

constexpr int kCommLogDaysPerFile = 7;
constexpr int kCommLogFiles = 30;
constexpr int kCommLogOpenTimeoutMs = 10000;
constexpr int64_t kCommLogSizeLimit = 5242880;

constexpr const char* kNotSaved = "保存出来ませんでした";
constexpr const char* kEndedWithoutData = "データを受信しないまま受信を終了しました";

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The engine's own simulated device, lent to the reception for one run.
class BorrowedSource : public LineSource {
 public:
  // Only a reference is kept: the simulated device stays owned by the engine and outlives the
  // source wrapper that the reception destroys.
  explicit BorrowedSource(LineSource& source) : source_(source) {}
  int nextLine(std::string& line) override { return source_.nextLine(line); }
  bool hasPendingInput() override { return source_.hasPendingInput(); }

 private:
  LineSource& source_;
};

}  // namespace

CollectionEngine::CollectionEngine(DeviceHistory& history, const HistoryEnv& env, Reporter& reporter,
                                   NotificationSink& sink, RotatingLog& appLog, PortPathResolver resolver,
                                   CollectionOptions options)
    : history_(history),
      reporter_(*this, reporter),
      storage_{reporter_, env.storage.defaults, env.storage.retry, env.storage.syncToDisk,
               &abandon_, env.storage.log},
      env_{env.registry, env.location, storage_, env.pulseConstant},
      sink_(sink),
      appLog_(appLog),
      options_(std::move(options)),
      port_(std::move(resolver)),
      simulated_(std::make_unique<SimulatedDevice>()),
      rules_(history_, env_.registry, env_.storage.defaults),
      pending_(appLog),
      showReceived_(options_.showReceivedLines) {
  // Storage messages go to the application log unless the environment already supplied a logger.
  if (!storage_.log) storage_.log = [this](const std::string& line) { appLog_.WriteLine(line); };
  port_.setNoticeLog([this](const std::string& line) { appLog_.WriteLine(line); });
  // The communication trace is configured only when a log prefix was given.
  if (!options_.commLogPrefix.empty()) {
    port_.trace().Configure(options_.commLogPrefix, kCommLogDaysPerFile, kCommLogFiles, kCommLogOpenTimeoutMs,
                            kCommLogSizeLimit);
  }
}

CollectionEngine::~CollectionEngine() {
  // A running worker is first told to stop, with its timeouts cut short, before the join waits for
  // it.
  if (worker_.joinable()) {
    stop();
    worker_.join();
  }
}

void CollectionEngine::start() {
  // saved_ keeps the history as it was, so that a cancel or a declined confirmation can put it
  // back; the worker starts from an empty history.
  saved_ = history_;
  history_.clear();
  // Any earlier worker is stopped and joined before the flags are reset and the new thread is
  // launched.
  stop();
  join();
  pending_.workerStarted();
  abandon_ = false;
  storeEnded_ = false;
  state_ = EngineState::Receiving;
  worker_ = std::thread(&CollectionEngine::workerMain, this);
}

void CollectionEngine::stop(const Pump& pump) {
  port_.SetDriverTimeouts(kStopTimeoutMs, kStopTimeoutMs, kStopTimeoutMs, kStopTimeoutMs, kStopTimeoutMs);
  port_.SetLineTimeout(kStopTimeoutMs);
  endReception();
  const auto start = std::chrono::steady_clock::now();
  // Waits until every posted notification has been handled or stopWaitMs has passed. The caller's
  // pump gets 100 ms at a time; without a pump the wait sleeps 1 ms per pass.
  while (pending_.count() != 0 &&
         std::chrono::steady_clock::now() - start < std::chrono::milliseconds(options_.stopWaitMs)) {
    if (pump)
      pump(kPumpSliceMs);
    else
      sleepMs(1);
  }
}

void CollectionEngine::endReception() {
  EngineState receiving = EngineState::Receiving;
  // Only Receiving turns into Stopping, so a state that is already Cancelled, Abandoned or Idle is
  // never overwritten.
  state_.compare_exchange_strong(receiving, EngineState::Stopping);
}

bool CollectionEngine::cancelled() const {
  const EngineState state = state_;
  // Abandoned counts as cancelled too: it is a cancel whose caller stopped waiting for the worker.
  return state == EngineState::Cancelled || state == EngineState::Abandoned;
}

bool CollectionEngine::cancel(const Pump& pump) {
  EngineState state = state_;
  // Retries until the exchange succeeds or the state is neither Receiving nor Stopping; a failed
  // compare_exchange_weak reloads state.
  while ((state == EngineState::Receiving || state == EngineState::Stopping) &&
         !state_.compare_exchange_weak(state, EngineState::Cancelled)) {
  }
  // After the state: a wait the file layer gives up is then seen as cancelled.
  abandon_ = true;
  stop(pump);
  // The history belongs to the worker until it has ended.
  EngineState expected = EngineState::Cancelled;
  // If the worker is still running, the state becomes Abandoned and cancel returns false at once;
  // endWorker then restores the history on the worker's side. If the exchange fails because the
  // worker has already set Idle, the history is restored here after the join.
  if (state_.compare_exchange_strong(expected, EngineState::Abandoned) || expected == EngineState::Abandoned)
    return false;
  join();
  // A store that finished before the cancel is kept; otherwise the history goes back to the copy
  // start took.
  if (!storeEnded_) history_ = saved_;
  return true;
}

void CollectionEngine::endWorker() {
  EngineState state = state_;
  // Sets Idle from any state but Abandoned; state keeps the last value seen, and that value picks
  // the branch below.
  while (state != EngineState::Abandoned && !state_.compare_exchange_weak(state, EngineState::Idle)) {
  }
  if (state != EngineState::Abandoned) return;
  // Nobody else changes an abandoned state: the history is put back before it says ended.
  if (!storeEnded_) history_ = saved_;
  state_ = EngineState::Idle;
}

void CollectionEngine::join() {
  if (worker_.joinable()) worker_.join();
}

void CollectionEngine::post(const Notification& notification) {
  // The count lets receive tell whether a failure has already been explained to the user.
  if (notification.kind == NotificationKind::Problem) ++problemsPosted_;
  // The notification is recorded as pending before the sink receives it, so stop's wait includes
  // it.
  pending_.posted(notification);
  sink_.post(notification, pending_);
}

void CollectionEngine::workerMain() {
  sleepMs(1);
  bool ok = receive();
  // The state is settled, and the history restored if the run was abandoned, before the final
  // Finished or Failed notification goes out; workerEnded comes last.
  endWorker();
  post(Notification{ok ? NotificationKind::Finished : NotificationKind::Failed, false, {}});
  pending_.workerEnded();
}

std::unique_ptr<LineSource> CollectionEngine::openSource(bool& ok) {
  // Contents already held in memory are read as a file without touching the disk, and they count
  // as opened.
  if (options_.mode == CollectionOptions::Mode::File && options_.contents) {
    ok = true;
    return std::make_unique<FileLineSource>(*options_.contents);
  }
  if (options_.mode == CollectionOptions::Mode::File) {
    std::filesystem::path path = std::filesystem::absolute(options_.file);
    post(Notification::step(formatText("ファイルオープン:%s", pathText(path).c_str())));
    std::string contents;
    // readReceptionFile gets the open limit, the retry interval and the abandon flag, so a cancel
    // can end its wait for the file.
    switch (readReceptionFile(path, options_.fileOpenLimitMs, options_.fileOpenIntervalMs, reporter_,
                              contents, &abandon_)) {
      case FileOpenResult::Missing:
        post(Notification::problem(formatText("ファイルが存在しません:%s", pathText(path).c_str())));
        endReception();
        break;
      case FileOpenResult::CannotOpen:
        post(Notification::problem(formatText("ファイルがオープン出来ません:%s", pathText(path).c_str())));
        endReception();
        break;
      case FileOpenResult::Opened:
        break;
    }
    // A file reception counts as successful unless a line says otherwise; a file that
    // could not be read is a failure, so that the problem stays on screen.
    ok = receiving();
    return std::make_unique<FileLineSource>(std::move(contents));
  }

  ok = false;  // a serial reception counts as failed until its first line
  post(Notification::step("シリアルポートオープン"));
  if (options_.simulatedDevice) {  // no port: it counts as open
    // The simulated device is restarted for every run.
    simulated_->restart();
    return std::make_unique<BorrowedSource>(*simulated_);
  }
  const CommSettings& c = options_.comm;
  port_.Configure(c.port, c.baudRate, c.dataBits, c.stopBits, c.parity, c.flowControl, false);
  if (port_.Open()) {
    port_.SetLineTimeout(SerialPort::kInfinite);  // the device is awaited without a limit
    sleepMs(1);
  } else {
    post(Notification::problem(formatText("シリアルポートのオープンに失敗,%s", port_.ErrorText().c_str())));
    // Which port, and why in words: the system's text above is often English.
    const std::string& device = port_.devicePath();
    std::string where = formatText("ポート: COM%d（%s）", c.port, device.empty() ? "未設定" : device.c_str());
    // The system's reason is added only when it is not empty, and the access hint below is posted
    // the same way.
    if (std::string reason = systemErrorReason(port_.LastError()); !reason.empty()) where += " " + reason;
    post(Notification::problem(where));
    if (std::string hint = port_.AccessHint(); !hint.empty()) post(Notification::problem(hint));
    // ok stays false here, so the reception ends reported as failed even though a source is still
    // returned.
    endReception();
  }
  return std::make_unique<SerialLineSource>(port_);
}

bool CollectionEngine::receive() {
  const bool serial = options_.mode == CollectionOptions::Mode::Serial;
  // Reset for each reception, so the check after the loop sees only this run's problems.
  problemsPosted_ = 0;
  rules_.begin();
  bool ok = false;  // the source and the save; what the lines say is the rules' verdict
  std::unique_ptr<LineSource> source = openSource(ok);
  // The wait message is posted only when the reception was not already ended by a failed open.
  if (serial && receiving()) post(Notification::step("機器からのデータ送信待ち"));

  bool firstLine = true;
  std::string line;
  while (receiving()) {
    // The 1 ms pause is skipped only when pauseOnlyWhenIdle is set and input is already waiting,
    // so queued lines are read without delay.
    if (!options_.pauseOnlyWhenIdle || !source->hasPendingInput()) sleepMs(1);

    int result = source->nextLine(line);
    // Any nonzero result from the source ends the reception as a failure, and the code appears in
    // the message.
    if (result != 0) {
      post(Notification::problem(formatText("通信異常 [%d]", result)));
      ok = false;
      break;
    }
    if (firstLine) {
      firstLine = false;
      // The first line received is what turns a serial reception into a success.
      ok = true;
      post(Notification::step(serial ? "受信処理中..." : "ファイル読み込み中..."));
    }
    if (showReceived_) {
      std::string shown = line;
      while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
      post(Notification{NotificationKind::Progress, false, cp932ToUtf8(shown)});
    }

    const RuleResult step = rules_.take(parseReceptionLine(line));
    for (const Notification& notification : step.notifications) post(notification);
    if (step.next == NextStep::AskAndStore) {
      if (!askAndStore()) ok = false;
      // For a file, the lines after the store are still passed to the rules, so any problem they
      // raise is posted.
      if (!serial) checkRestOfFile(*source);
    }
    // Any step other than GoOn, AskAndStore included, ends the reception after that line.
    if (step.next != NextStep::GoOn) endReception();
  }

  // ok covers the source and the save; the rules can still fail the reception on what the lines
  // said.
  const bool succeeded = ok && !rules_.failed();
  // A failure always says what it was; the one left is a stop before the first line.
  if (!succeeded && problemsPosted_ == 0) post(Notification::problem(kEndedWithoutData));
  if (serial) {
    post(Notification::step("シリアルポートクローズ"));
    // The simulated device opened no port, so there is none to close.
    if (!options_.simulatedDevice) port_.Close();
  }
  return succeeded;
}

void CollectionEngine::checkRestOfFile(LineSource& source) {
  std::string line;
  // Reads only input that is already pending, and stops at the first read error or the first step
  // that is not GoOn.
  while (source.hasPendingInput() && source.nextLine(line) == 0) {
    const RuleResult step = rules_.take(parseReceptionLine(line));
    for (const Notification& notification : step.notifications) post(notification);
    if (step.next != NextStep::GoOn) return;
  }
}

bool CollectionEngine::askAndStore() {
  std::string question = formatText(
      "機器ＩＤ【 %d 】番\n需要家名【 %s 】\n のデータを収集しました\n機器情報に間違いはありませんか？\n"
      "「いいえ」を選ぶと処理を中断させます",
      rules_.receivedId(), history_.device.customerName.c_str());
  reporter_.beep();
  // The worker reporter turns the answer into no when a cancel comes before or during the
  // question.
  if (reporter_.askYesNo(question)) {
    post(Notification::step("集計中..."));
    // Without a device nothing was stored, and no folder may be named after ID -1.
    if (history_.device.deviceId < 0) return true;
    std::vector<DateTime> unsaved;
    const bool saved = history_.mergeAndSave(false, env_, &unsaved);
    // The store counts as finished only if no cancel arrived meanwhile. When storeEnded_ is set,
    // cancel and endWorker keep the history; otherwise they restore saved_.
    storeEnded_ = !cancelled();
    if (!saved) {
      // Each month that could not be written is named by the path of its month file.
      for (const DateTime& month : unsaved) {
        post(Notification::problem(formatText(
            "%s:%s", kNotSaved, pathText(env_.location.monthFile(history_.device.deviceId, month)).c_str())));
      }
      return false;
    }
    post(Notification::step("集計完了"));
  } else {
    // Declining puts the history back as start found it and tells the rules the readings were
    // refused; it still returns true.
    history_ = saved_;
    rules_.readingsDeclined();
  }
  return true;
}

void CollectionEngine::WorkerReporter::show(void (Reporter::*message)(const std::string&),
                                            const std::string& text) {
  // Once cancelled, messages go only to the application log and nothing more reaches the user.
  if (cancelled()) {
    engine_.appLog_.WriteLine(text);
    return;
  }
  (user_.*message)(text);
}

void CollectionEngine::WorkerReporter::info(const std::string& text) { show(&Reporter::info, text); }
void CollectionEngine::WorkerReporter::error(const std::string& text) { show(&Reporter::error, text); }
void CollectionEngine::WorkerReporter::plain(const std::string& text) { show(&Reporter::plain, text); }

bool CollectionEngine::WorkerReporter::askYesNo(const std::string& text) {
  // Cancellation is checked both before and after asking, so a yes given while a cancel arrived
  // counts as no.
  return !cancelled() && user_.askYesNo(text) && !cancelled();
}

Reporter::Answer CollectionEngine::WorkerReporter::askYesNoCancel(const std::string& text) {
  if (cancelled()) return Answer::Cancel;
  Answer answer = user_.askYesNoCancel(text);
  // The same check applies here: a cancel during the question turns any answer into Cancel.
  return cancelled() ? Answer::Cancel : answer;
}

void CollectionEngine::WorkerReporter::beep() {
  if (!cancelled()) user_.beep();
}

}  // namespace pelnor
