/*
 * Creates, replaces, deletes and reads back a named Task Scheduler task through its COM
 * interfaces. Each public call opens COM for its thread with TComScope, then uses RootFolder to
 * connect to the local service and open the root folder. TCom and TBstr release every interface
 * and string they hold when the call leaves. They do so even when Check throws std::system_error
 * for a failed HRESULT.
 */
#include "platform/ChangeTask.h"

#include "platform/WideText_windows.h"

#include <windows.h>
#include <oleauto.h>
#include <taskschd.h>

#include <system_error>

namespace valtura {

namespace {

// One COM reference, released once.
template <class T> class TCom {
public:
  TCom() = default;
  TCom(const TCom&) = delete;
  TCom& operator=(const TCom&) = delete;
  ~TCom() {
    if (Ptr)
      Ptr->Release();
  }
  // Out and OutVoid hand out the address of the held pointer without releasing what it holds, so
  // each TCom is filled once.
  T** Out() { return &Ptr; }
  void** OutVoid() { return reinterpret_cast<void**>(&Ptr); }
  T* operator->() const { return Ptr; }
  T* Get() const { return Ptr; }

private:
  T* Ptr = nullptr;
};

class TBstr {
public:
  explicit TBstr(const std::wstring& text) : Text(SysAllocString(text.c_str())) {}
  TBstr() = default;
  TBstr(const TBstr&) = delete;
  TBstr& operator=(const TBstr&) = delete;
  // SysFreeString accepts a null string, so an empty TBstr frees nothing.
  ~TBstr() { SysFreeString(Text); }
  operator BSTR() const { return Text; }
  BSTR* Out() { return &Text; }
  // SysStringLen gives the length in wide characters, so the conversion does not stop at an
  // embedded null.
  std::string Utf8() const { return Text ? Narrow(Text, SysStringLen(Text)) : std::string(); }

private:
  BSTR Text = nullptr;
};

void Check(HRESULT result, const char* what) {
  if (FAILED(result))
    throw std::system_error(static_cast<int>(result), std::system_category(),
                            std::string("the Task Scheduler refused to ") + what);
}

// COM for this thread, for as long as the call runs; a thread that has it already keeps its own.
class TComScope {
public:
  // On a thread that already has COM in this mode, CoInitializeEx returns S_FALSE, which counts as
  // success and is balanced by CoUninitialize. On a thread in another mode the call fails, and
  // nothing is undone.
  TComScope() : Result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  TComScope(const TComScope&) = delete;
  TComScope& operator=(const TComScope&) = delete;
  ~TComScope() {
    if (SUCCEEDED(Result))
      CoUninitialize();
  }

private:
  HRESULT Result;
};

void RootFolder(TCom<ITaskService>& service, TCom<ITaskFolder>& folder) {
  Check(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService, service.OutVoid()),
        "start");
  // With empty VARIANTs, Connect uses the local machine and the current user.
  VARIANT none;
  VariantInit(&none);
  Check(service->Connect(none, none, none, none), "connect");
  TBstr root(L"\\");
  Check(service->GetFolder(root, folder.Out()), "open its root folder");
}

// Now, in the local time the trigger's start is written in.
std::wstring StartBoundaryNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  wchar_t text[32];
  // The text has no time-zone suffix, so the Task Scheduler reads YYYY-MM-DDThh:mm:ss as local
  // time.
  swprintf(text, 32, L"%04u-%02u-%02uT%02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
           now.wSecond);
  return text;
}

} // namespace

void ScheduleChangeTask(int minutes, const std::string& program, const std::string& taskName) {
  const TComScope com;
  TCom<ITaskService> service;
  TCom<ITaskFolder> folder;
  RootFolder(service, folder);
  const TBstr name(Wide(taskName));
  // Zero or fewer minutes delete the task. A missing task or folder counts as already deleted;
  // other failures throw.
  if (minutes <= 0) {
    const HRESULT deleted = folder->DeleteTask(name, 0);
    if (deleted != HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) && deleted != HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND))
      Check(deleted, "delete the task");
    return;
  }
  TCom<ITaskDefinition> task;
  Check(service->NewTask(0, task.Out()), "make a task");

  TCom<ITaskSettings> settings;
  Check(task->get_Settings(settings.Out()), "read the task's settings");
  // A run missed while the machine slept comes once at wake-up, not once per missed interval.
  Check(settings->put_StartWhenAvailable(VARIANT_TRUE), "set the task's settings");
  // When the next run is due while one is still going, the new run is skipped.
  Check(settings->put_MultipleInstances(TASK_INSTANCES_IGNORE_NEW), "set the task's settings");
  // Battery power neither keeps the task from starting nor stops it.
  Check(settings->put_DisallowStartIfOnBatteries(VARIANT_FALSE), "set the task's settings");
  Check(settings->put_StopIfGoingOnBatteries(VARIANT_FALSE), "set the task's settings");

  TCom<ITriggerCollection> triggers;
  Check(task->get_Triggers(triggers.Out()), "read the task's triggers");
  TCom<ITrigger> trigger;
  Check(triggers->Create(TASK_TRIGGER_TIME, trigger.Out()), "make a time trigger");
  const TBstr start(StartBoundaryNow());
  Check(trigger->put_StartBoundary(start), "set the trigger's start");
  TCom<IRepetitionPattern> repetition;
  Check(trigger->get_Repetition(repetition.Out()), "read the trigger's repetition");
  // For 15 minutes this gives the ISO 8601 duration PT15M.
  const TBstr interval(L"PT" + std::to_wstring(minutes) + L"M");
  Check(repetition->put_Interval(interval), "set the trigger's interval");

  TCom<IActionCollection> actions;
  Check(task->get_Actions(actions.Out()), "read the task's actions");
  TCom<IAction> action;
  Check(actions->Create(TASK_ACTION_EXEC, action.Out()), "make an action");
  TCom<IExecAction> exec;
  Check(action->QueryInterface(IID_IExecAction, exec.OutVoid()), "make a program action");
  const TBstr path(Wide(program));
  const TBstr arguments(L"-now");
  Check(exec->put_Path(path), "set the program");
  Check(exec->put_Arguments(arguments), "set the program's arguments");

  VARIANT none;
  VariantInit(&none);
  TCom<IRegisteredTask> registered;
  // TASK_CREATE_OR_UPDATE replaces a task of the same name. The interactive token runs the task
  // only while the user is logged on and stores no password.
  Check(folder->RegisterTaskDefinition(name, task.Get(), TASK_CREATE_OR_UPDATE, none, none,
                                       TASK_LOGON_INTERACTIVE_TOKEN, none, registered.Out()),
        "register the task");
}

std::optional<TChangeTask> ReadChangeTask(const std::string& taskName) {
  const TComScope com;
  TCom<ITaskService> service;
  TCom<ITaskFolder> folder;
  RootFolder(service, folder);
  const TBstr name(Wide(taskName));
  TCom<IRegisteredTask> registered;
  // Any failure to open the task, not only its absence, reads as no task.
  if (FAILED(folder->GetTask(name, registered.Out())))
    return std::nullopt;
  TCom<ITaskDefinition> task;
  Check(registered->get_Definition(task.Out()), "read the task");
  TChangeTask result;
  TCom<ITriggerCollection> triggers;
  TCom<ITrigger> trigger;
  TCom<IRepetitionPattern> repetition;
  TBstr interval;
  Check(task->get_Triggers(triggers.Out()), "read the task's triggers");
  // The collections count from 1, so this is the first trigger; only it and the first action are
  // read.
  Check(triggers->get_Item(1, trigger.Out()), "read the task's trigger");
  Check(trigger->get_Repetition(repetition.Out()), "read the trigger's repetition");
  Check(repetition->get_Interval(interval.Out()), "read the trigger's interval");
  result.Interval = interval.Utf8();
  TCom<IActionCollection> actions;
  TCom<IAction> action;
  TCom<IExecAction> exec;
  TBstr path, arguments;
  Check(task->get_Actions(actions.Out()), "read the task's actions");
  Check(actions->get_Item(1, action.Out()), "read the task's action");
  Check(action->QueryInterface(IID_IExecAction, exec.OutVoid()), "read the program action");
  Check(exec->get_Path(path.Out()), "read the program");
  Check(exec->get_Arguments(arguments.Out()), "read the program's arguments");
  result.Program = path.Utf8();
  result.Arguments = arguments.Utf8();
  return result;
}

} // namespace valtura
