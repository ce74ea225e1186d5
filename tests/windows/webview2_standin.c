/* A stand-in for the WebView2 runtime's client library (EBWebView\x64\EmbeddedBrowserWebView.dll),
 * for the backend test: it records in the file VELOXA_STANDIN_LOG what the game asks of it, one
 * line each, and once the game navigates plays the page's part: a bound call from the page, one
 * from another origin, navigations off the origin, a new-window request, an activation, and
 * finally the user closing the window (unless VELOXA_STANDIN_STAY is set: then the window
 * stays open). It proves the game's side of the contract only; the
 * real runtime's side is not here.
 *
 * Written in C against the SDK header's C interfaces: every method slot starts as "not
 * implemented" and the few the game uses are filled in. Objects live for the process; their
 * reference counts are not kept. */
#define COBJMACROS
#include <windows.h>

#include <WebView2.h>

#include <stdbool.h>
#include <stdio.h>
#include <string.h>

static FILE* logFile;

static void logLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vfprintf(logFile, format, args);
    va_end(args);
    fputc('\n', logFile);
    fflush(logFile);
}

/* UTF-8 of a wide text, newlines written as \n so a script stays on its line. */
static void logWide(const char* label, LPCWSTR text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    char* utf8 = (char*)HeapAlloc(GetProcessHeap(), 0, (SIZE_T)size);
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, size, NULL, NULL);
    fputs(label, logFile);
    for (const char* c = utf8; *c; ++c) {
        if (*c == '\n') {
            fputs("\\n", logFile);
        } else if (*c != '\r') {
            fputc(*c, logFile);
        }
    }
    fputc('\n', logFile);
    fflush(logFile);
    HeapFree(GetProcessHeap(), 0, utf8);
}

static LPWSTR taskCopy(LPCWSTR text) {
    SIZE_T bytes = (wcslen(text) + 1) * sizeof(WCHAR);
    LPWSTR copy = (LPWSTR)CoTaskMemAlloc(bytes);
    memcpy(copy, text, bytes);
    return copy;
}

static HRESULT STDMETHODCALLTYPE notImplemented(void* self) {
    (void)self;
    return E_NOTIMPL;
}
static ULONG STDMETHODCALLTYPE oneReference(void* self) {
    (void)self;
    return 1;
}

/* Every slot of a vtable to "not implemented", reference counting to a constant. */
static void fillVtable(void* table, size_t bytes) {
    void** slots = (void**)table;
    for (size_t i = 0; i < bytes / sizeof(void*); ++i) {
        slots[i] = (void*)notImplemented;
    }
    slots[1] = (void*)oneReference; /* AddRef */
    slots[2] = (void*)oneReference; /* Release */
}

/* ---- the objects ---- */
static ICoreWebView2EnvironmentVtbl environmentTable;
static ICoreWebView2Environment environment = {&environmentTable};
static ICoreWebView2Controller2Vtbl controllerTable;
static ICoreWebView2Controller2 controller = {&controllerTable};
static ICoreWebView2Vtbl viewTable;
static ICoreWebView2 view = {&viewTable};
static ICoreWebView2Settings3Vtbl settingsTable;
static ICoreWebView2Settings3 settings = {&settingsTable};
static ICoreWebView2NavigationStartingEventArgsVtbl navigationTable;
static ICoreWebView2NavigationStartingEventArgs navigationArgs = {&navigationTable};
static ICoreWebView2NewWindowRequestedEventArgsVtbl newWindowTable;
static ICoreWebView2NewWindowRequestedEventArgs newWindowArgs = {&newWindowTable};
static ICoreWebView2WebMessageReceivedEventArgsVtbl messageTable;
static ICoreWebView2WebMessageReceivedEventArgs messageArgs = {&messageTable};

static HWND parentWindow;
static ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentDone;
static ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* controllerDone;
static ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* scriptDone;
static ICoreWebView2NavigationStartingEventHandler* onNavigation;
static ICoreWebView2NewWindowRequestedEventHandler* onNewWindow;
static ICoreWebView2WebMessageReceivedEventHandler* onMessage;
static LPCWSTR eventUri;     /* the address the current event is about */
static LPCWSTR eventMessage; /* the current web message */

static HRESULT STDMETHODCALLTYPE queryAny(IUnknown* self, REFIID id, void** object) {
    (void)id;
    *object = self; /* each object here has one interface chain, asked for by the game only */
    return S_OK;
}

/* ---- asynchronous completions, from the game's message loop ---- */
static void CALLBACK completeEnvironment(HWND w, UINT m, UINT_PTR timer, DWORD t) {
    (void)w, (void)m, (void)t;
    KillTimer(NULL, timer);
    logLine("environment-completed");
    environmentDone->lpVtbl->Invoke(environmentDone, S_OK, &environment);
}
static void CALLBACK completeController(HWND w, UINT m, UINT_PTR timer, DWORD t) {
    (void)w, (void)m, (void)t;
    KillTimer(NULL, timer);
    logLine("controller-completed");
    controllerDone->lpVtbl->Invoke(controllerDone, S_OK, (ICoreWebView2Controller*)&controller);
}
static void CALLBACK completeScript(HWND w, UINT m, UINT_PTR timer, DWORD t) {
    (void)w, (void)m, (void)t;
    KillTimer(NULL, timer);
    scriptDone->lpVtbl->Invoke(scriptDone, S_OK, L"script-id");
}

/* ---- the page's part, once the game has navigated ---- */
static BOOL cancelled, handled;

static void navigation(LPCWSTR uri) {
    cancelled = FALSE;
    eventUri = uri;
    onNavigation->lpVtbl->Invoke(onNavigation, &view, &navigationArgs);
    logWide(cancelled ? "navigation-cancelled " : "navigation-allowed ", uri);
}

static void message(LPCWSTR source, LPCWSTR text) {
    eventUri = source;
    eventMessage = text;
    logWide("message-from ", source);
    onMessage->lpVtbl->Invoke(onMessage, &view, &messageArgs);
}

static int step;
static void CALLBACK playPage(HWND w, UINT m, UINT_PTR timer, DWORD t) {
    (void)w, (void)m, (void)t;
    switch (step++) {
    case 0:
        navigation(L"http://127.0.0.1:47821/app/app_17knc8yw5v7/");
        message(L"http://127.0.0.1:47821/app/app_17knc8yw5v7/",
                L"__openExternal:[1,\"https://example.com/profile?id=7&name=%E5%BC%A0\"]");
        message(L"https://elsewhere.example/",
                L"__openExternal:[2,\"https://example.com/not-this\"]");
        message(L"http://127.0.0.1:47821/app/app_17knc8yw5v7/", L"__notBound:[3,\"x\"]");
        break;
    case 1: /* past the bridge's 300 ms between two openings */
        navigation(L"https://example.com/away");
        navigation(L"about:blank");
        break;
    case 2:
        handled = FALSE;
        eventUri = L"https://example.com/popup";
        onNewWindow->lpVtbl->Invoke(onNewWindow, &view, &newWindowArgs);
        logLine("new-window handled=%d", handled);
        logLine("activate");
        SendMessageW(parentWindow, WM_ACTIVATE, WA_ACTIVE, 0);
        logLine("resize 1000 600");
        SetWindowPos(parentWindow, NULL, 0, 0, 1000, 600, SWP_NOMOVE | SWP_NOZORDER);
        break;
    default:
        KillTimer(NULL, timer);
        if (GetEnvironmentVariableW(L"VELOXA_STANDIN_STAY", NULL, 0) > 0) {
            logLine("stays-open");
            break;
        }
        logLine("user-closes");
        PostMessageW(parentWindow, WM_CLOSE, 0, 0);
        break;
    }
}

/* ---- environment ---- */
static HRESULT STDMETHODCALLTYPE
createController(ICoreWebView2Environment* self, HWND parent,
                 ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    (void)self;
    parentWindow = parent;
    wchar_t className[64] = L"";
    GetClassNameW(parent, className, 64);
    logWide("controller-parent-class ", className);
    RECT frame;
    GetWindowRect(parent, &frame);
    logLine("frame %ld %ld %ld %ld style-sizing=%d min-max=%d", frame.left, frame.top,
            frame.right - frame.left, frame.bottom - frame.top,
            (GetWindowLongW(parent, GWL_STYLE) & WS_THICKFRAME) ? 1 : 0,
            (GetWindowLongW(parent, GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) ==
                (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    logLine("icons large=%d small=%d", GetClassLongPtrW(parent, GCLP_HICON) ? 1 : 0,
            GetClassLongPtrW(parent, GCLP_HICONSM) ? 1 : 0);
    controllerDone = handler;
    handler->lpVtbl->AddRef(handler);
    SetTimer(NULL, 0, 10, completeController);
    return S_OK;
}

/* ---- controller ---- */
static HRESULT STDMETHODCALLTYPE getView(ICoreWebView2Controller2* self, ICoreWebView2** out) {
    (void)self;
    *out = &view;
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE putBounds(ICoreWebView2Controller2* self, RECT bounds) {
    (void)self;
    logLine("bounds %ld %ld %ld %ld", bounds.left, bounds.top, bounds.right, bounds.bottom);
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE moveFocus(ICoreWebView2Controller2* self,
                                           COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
    (void)self;
    logLine("focus reason=%d", (int)reason);
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE closeController(ICoreWebView2Controller2* self) {
    (void)self;
    logLine("controller-close window-alive=%d", IsWindow(parentWindow) ? 1 : 0);
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE putBackground(ICoreWebView2Controller2* self,
                                               COREWEBVIEW2_COLOR colour) {
    (void)self;
    logLine("background %02x%02x%02x%02x", colour.A, colour.R, colour.G, colour.B);
    return S_OK;
}

/* ---- view ---- */
static HRESULT STDMETHODCALLTYPE getSettings(ICoreWebView2* self, ICoreWebView2Settings** out) {
    (void)self;
    *out = (ICoreWebView2Settings*)&settings;
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE
addScript(ICoreWebView2* self, LPCWSTR script,
          ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
    (void)self;
    logWide("script ", script);
    scriptDone = handler;
    handler->lpVtbl->AddRef(handler);
    SetTimer(NULL, 0, 10, completeScript);
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE navigate(ICoreWebView2* self, LPCWSTR uri) {
    (void)self;
    logWide("navigate ", uri);
    SetTimer(NULL, 0, 400, playPage);
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE executeScript(
    ICoreWebView2* self, LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) {
    (void)self;
    logWide("execute ", script);
    handler->lpVtbl->Invoke(handler, S_OK, L"null");
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE addNavigation(ICoreWebView2* self,
                                               ICoreWebView2NavigationStartingEventHandler* handler,
                                               EventRegistrationToken* token) {
    (void)self;
    onNavigation = handler;
    handler->lpVtbl->AddRef(handler);
    token->value = 1;
    logLine("watch navigation");
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE addNewWindow(ICoreWebView2* self,
                                              ICoreWebView2NewWindowRequestedEventHandler* handler,
                                              EventRegistrationToken* token) {
    (void)self;
    onNewWindow = handler;
    handler->lpVtbl->AddRef(handler);
    token->value = 2;
    logLine("watch new-window");
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE addMessage(ICoreWebView2* self,
                                            ICoreWebView2WebMessageReceivedEventHandler* handler,
                                            EventRegistrationToken* token) {
    (void)self;
    onMessage = handler;
    handler->lpVtbl->AddRef(handler);
    token->value = 3;
    logLine("watch message");
    return S_OK;
}

/* ---- settings: each switch the game sets, by name ---- */
#define SETTING(method, name)                                                                      \
    static HRESULT STDMETHODCALLTYPE method(ICoreWebView2Settings3* self, BOOL on) {               \
        (void)self;                                                                                \
        logLine("setting " name "=%d", on ? 1 : 0);                                                \
        return S_OK;                                                                               \
    }
SETTING(putContextMenus, "AreDefaultContextMenusEnabled")
SETTING(putDevTools, "AreDevToolsEnabled")
SETTING(putStatusBar, "IsStatusBarEnabled")
SETTING(putZoom, "IsZoomControlEnabled")
SETTING(putAccelerators, "AreBrowserAcceleratorKeysEnabled")

/* ---- event arguments ---- */
static HRESULT STDMETHODCALLTYPE navigationUri(ICoreWebView2NavigationStartingEventArgs* self,
                                               LPWSTR* uri) {
    (void)self;
    *uri = taskCopy(eventUri);
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE putCancel(ICoreWebView2NavigationStartingEventArgs* self,
                                           BOOL cancel) {
    (void)self;
    cancelled = cancel;
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE newWindowUri(ICoreWebView2NewWindowRequestedEventArgs* self,
                                              LPWSTR* uri) {
    (void)self;
    *uri = taskCopy(eventUri);
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE putHandled(ICoreWebView2NewWindowRequestedEventArgs* self,
                                            BOOL value) {
    (void)self;
    handled = value;
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE messageSource(ICoreWebView2WebMessageReceivedEventArgs* self,
                                               LPWSTR* source) {
    (void)self;
    *source = taskCopy(eventUri);
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE messageText(ICoreWebView2WebMessageReceivedEventArgs* self,
                                             LPWSTR* text) {
    (void)self;
    *text = taskCopy(eventMessage);
    return S_OK;
}

static void setUp(void) {
    fillVtable(&environmentTable, sizeof environmentTable);
    environmentTable.QueryInterface = (void*)queryAny;
    environmentTable.CreateCoreWebView2Controller = createController;

    fillVtable(&controllerTable, sizeof controllerTable);
    controllerTable.QueryInterface = (void*)queryAny;
    controllerTable.get_CoreWebView2 = getView;
    controllerTable.put_Bounds = putBounds;
    controllerTable.MoveFocus = moveFocus;
    controllerTable.Close = closeController;
    controllerTable.put_DefaultBackgroundColor = putBackground;

    fillVtable(&viewTable, sizeof viewTable);
    viewTable.QueryInterface = (void*)queryAny;
    viewTable.get_Settings = getSettings;
    viewTable.AddScriptToExecuteOnDocumentCreated = addScript;
    viewTable.Navigate = navigate;
    viewTable.ExecuteScript = executeScript;
    viewTable.add_NavigationStarting = addNavigation;
    viewTable.add_NewWindowRequested = addNewWindow;
    viewTable.add_WebMessageReceived = addMessage;

    fillVtable(&settingsTable, sizeof settingsTable);
    settingsTable.QueryInterface = (void*)queryAny;
    settingsTable.put_AreDefaultContextMenusEnabled = putContextMenus;
    settingsTable.put_AreDevToolsEnabled = putDevTools;
    settingsTable.put_IsStatusBarEnabled = putStatusBar;
    settingsTable.put_IsZoomControlEnabled = putZoom;
    settingsTable.put_AreBrowserAcceleratorKeysEnabled = putAccelerators;

    fillVtable(&navigationTable, sizeof navigationTable);
    navigationTable.get_Uri = navigationUri;
    navigationTable.put_Cancel = putCancel;
    fillVtable(&newWindowTable, sizeof newWindowTable);
    newWindowTable.get_Uri = newWindowUri;
    newWindowTable.put_Handled = putHandled;
    fillVtable(&messageTable, sizeof messageTable);
    messageTable.get_Source = messageSource;
    messageTable.TryGetWebMessageAsString = messageText;
}

/* The entry point the game's loader calls (not documented; see runtime_loader.cpp). */
__declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool checkRunningInstance, int runtimeKind, PCWSTR dataFolder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    wchar_t path[MAX_PATH] = L"";
    GetEnvironmentVariableW(L"VELOXA_STANDIN_LOG", path, MAX_PATH);
    logFile = _wfopen(path, L"ab");
    if (logFile == NULL) {
        return E_FAIL;
    }
    setUp();
    logLine("create check-running=%d kind=%d", checkRunningInstance ? 1 : 0, runtimeKind);
    logWide("data-folder ", dataFolder);
    APTTYPE apartment = APTTYPE_MTA;
    APTTYPEQUALIFIER qualifier;
    const bool singleThreaded = SUCCEEDED(CoGetApartmentType(&apartment, &qualifier)) &&
                                (apartment == APTTYPE_MAINSTA || apartment == APTTYPE_STA);
    logLine("apartment-single-threaded=%d", singleThreaded ? 1 : 0);
    ICoreWebView2EnvironmentOptions* environmentOptions = NULL;
    LPWSTR arguments = NULL;
    if (options != NULL &&
        SUCCEEDED(IUnknown_QueryInterface(options, &IID_ICoreWebView2EnvironmentOptions,
                                          (void**)&environmentOptions)) &&
        SUCCEEDED(ICoreWebView2EnvironmentOptions_get_AdditionalBrowserArguments(environmentOptions,
                                                                                 &arguments))) {
        logWide("options-arguments ", arguments);
        CoTaskMemFree(arguments);
    }
    wchar_t variable[512] = L"";
    GetEnvironmentVariableW(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", variable, 512);
    logWide("variable-arguments ", variable);
    environmentDone = handler;
    handler->lpVtbl->AddRef(handler);
    SetTimer(NULL, 0, 10, completeEnvironment);
    return S_OK;
}
