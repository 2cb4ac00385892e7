/* What Windows itself says about a top-level window, found by its exact title: where the
 * window and its client area are on the screen, the styles that make its frame, whether it
 * has a task-bar button, and where its close box is. Under wine the X side shows the client
 * area alone where the window manager draws the frame, and the whole window where wine
 * draws it (for a tool window).
 *
 * Usage: window_info.exe TITLE
 *        window_info.exe --wait-exit TITLE
 *        window_info.exe --file-info FILE
 *        window_info.exe --hold FILE
 * --file-info prints what a PE file says of itself, one line each: "version A.B.C.D" (the
 * fixed file version), "string NAME VALUE" for the version strings of its first translation,
 * and "manifest TEXT" (its application manifest, each line break as \n; no line without one).
 * --hold opens FILE with no sharing, as a program that keeps it open would, prints "holding",
 * and keeps it open until it is ended.
 * The second form waits for the program that owns the window to end: it prints "waiting"
 * once it holds the program's process, and "exit STATUS" when that has ended (under wine,
 * start /wait does not wait for the program that a shortcut starts).
 * The first prints, one line each (pixels, screen coordinates):
 *   window X Y WIDTH HEIGHT
 *   client X Y WIDTH HEIGHT
 *   style NAME...      (caption sysmenu thickframe minimizebox maximizebox toolwindow appwindow)
 *   owned yes|no       (whether another window owns it)
 *   taskbar yes|no     (whether the task bar shows a button for it)
 *   closebox X Y       (the centre of the close box; no line without one)
 *   control CLASS TEXT (each child window with a text, in their order, UTF-8, each line
 *                       break as \n: what a message box says, and its buttons; an edit
 *                       field's text as it holds it now)
 * Exit status 0, 1 when no window has that title, 2 on wrong usage, 3 when the window does not
 * answer within a second (its thread busy, as while it is being made): ask again. */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

/* A control's text. GetWindowText gives another process's control only the text it was made
 * with, which for an edit field is not what it holds now: that one is asked with WM_GETTEXT;
 * exits with status 3 when it does not answer. */
static int ControlText(HWND control, const wchar_t* class_name, wchar_t* text, int size) {
  if (_wcsicmp(class_name, L"Edit") != 0) {
    return GetWindowTextW(control, text, size);
  }
  DWORD_PTR length = 0;
  if (SendMessageTimeoutW(control, WM_GETTEXT, (WPARAM)size, (LPARAM)text, SMTO_ABORTIFHUNG, 1000,
                          &length) == 0) {
    fputs("window_info.exe: an edit field does not answer\n", stderr);
    exit(3);
  }
  return (int)length;
}

/* One "control" line: a child window's class and text. */
static BOOL CALLBACK PrintControl(HWND control, LPARAM unused) {
  (void)unused;
  wchar_t class_name[64];
  wchar_t text[2048];
  char utf8[4 * 2048];
  if (GetClassNameW(control, class_name, 64) == 0 ||
      ControlText(control, class_name, text, 2048) == 0 ||
      WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL) == 0) {
    return TRUE;
  }
  printf("control %ls ", class_name);
  for (const char* c = utf8; *c != '\0'; ++c) {
    if (*c == '\n') {
      fputs("\\n", stdout);
    } else if (*c != '\r') {
      putchar(*c);
    }
  }
  putchar('\n');
  return TRUE;
}

/* Where the window says a point is; exits with status 3 when it does not answer. */
static LRESULT HitTest(HWND window, LONG x, LONG y) {
  DWORD_PTR result = HTNOWHERE;
  if (SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 1000,
                          &result) == 0) {
    fputs("window_info.exe: the window does not answer\n", stderr);
    exit(3);
  }
  return (LRESULT)result;
}

/* The second form: the exit status of the window's program. */
static int WaitExit(HWND window) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
  if (process == NULL) {
    fprintf(stderr, "window_info.exe: cannot open the process %lu\n", process_id);
    return 1;
  }
  puts("waiting");
  fflush(stdout);
  DWORD status = 0;
  if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process, &status)) {
    fputs("window_info.exe: cannot wait for the process\n", stderr);
    return 1;
  }
  printf("exit %lu\n", status);
  return 0;
}

/* One line of UTF-8 text, each line break as \n. */
static void PrintEscaped(const char* text, size_t size) {
  for (size_t i = 0; i < size && text[i] != '\0'; ++i) {
    if (text[i] == '\n') {
      fputs("\\n", stdout);
    } else if (text[i] != '\r') {
      putchar(text[i]);
    }
  }
  putchar('\n');
}

static int FileInfo(const wchar_t* path) {
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &unused);
  void* data = size ? malloc(size) : NULL;
  if (data != NULL && GetFileVersionInfoW(path, 0, size, data)) {
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    if (VerQueryValueW(data, L"\\", (void**)&fixed, &length) && fixed != NULL) {
      printf("version %u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS),
             LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
             LOWORD(fixed->dwFileVersionLS));
    }
    WORD* translation = NULL;
    if (VerQueryValueW(data, L"\\VarFileInfo\\Translation", (void**)&translation, &length) &&
        length >= 4) {
      static const wchar_t* const kNames[] = {L"ProductName", L"ProductVersion",
                                              L"FileVersion", L"FileDescription",
                                              L"CompanyName", L"LegalCopyright"};
      for (size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i) {
        wchar_t key[128];
        wchar_t* value = NULL;
        char utf8[1024];
        swprintf(key, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation[0], translation[1],
                 kNames[i]);
        if (VerQueryValueW(data, key, (void**)&value, &length) && length > 0 &&
            WideCharToMultiByte(CP_UTF8, 0, value, -1, utf8, sizeof utf8, NULL, NULL) > 0) {
          printf("string %ls %s\n", kNames[i], utf8);
        }
      }
    }
  }
  free(data);
  HMODULE module = LoadLibraryExW(path, NULL, LOAD_LIBRARY_AS_DATAFILE);
  if (module == NULL) {
    fprintf(stderr, "window_info.exe: cannot load %ls\n", path);
    return 1;
  }
  HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  HGLOBAL loaded = manifest ? LoadResource(module, manifest) : NULL;
  if (loaded != NULL) {
    fputs("manifest ", stdout);
    PrintEscaped((const char*)LockResource(loaded), SizeofResource(module, manifest));
  }
  FreeLibrary(module);
  return 0;
}

static int Hold(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) {
    fprintf(stderr, "window_info.exe: cannot open %ls\n", path);
    return 1;
  }
  puts("holding");
  fflush(stdout);
  Sleep(INFINITE);
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && wcscmp(argv[1], L"--file-info") == 0) {
    return FileInfo(argv[2]);
  }
  if (argc == 3 && wcscmp(argv[1], L"--hold") == 0) {
    return Hold(argv[2]);
  }
  const BOOL wait_exit = argc == 3 && wcscmp(argv[1], L"--wait-exit") == 0;
  if (argc != 2 && !wait_exit) {
    fputs("usage: window_info.exe [--wait-exit] TITLE\n", stderr);
    return 2;
  }
  HWND window = FindWindowW(NULL, argv[argc - 1]);
  if (window == NULL) {
    return 1;
  }
  if (wait_exit) {
    return WaitExit(window);
  }
  RECT outer, client;
  POINT origin = {0, 0};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  ClientToScreen(window, &origin);
  printf("window %ld %ld %ld %ld\n", outer.left, outer.top, outer.right - outer.left,
         outer.bottom - outer.top);
  printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);

  const LONG style = GetWindowLongW(window, GWL_STYLE);
  const LONG ex_style = GetWindowLongW(window, GWL_EXSTYLE);
  printf("style%s%s%s%s%s%s%s\n", (style & WS_CAPTION) == WS_CAPTION ? " caption" : "",
         style & WS_SYSMENU ? " sysmenu" : "", style & WS_THICKFRAME ? " thickframe" : "",
         style & WS_MINIMIZEBOX ? " minimizebox" : "", style & WS_MAXIMIZEBOX ? " maximizebox" : "",
         ex_style & WS_EX_TOOLWINDOW ? " toolwindow" : "",
         ex_style & WS_EX_APPWINDOW ? " appwindow" : "");
  /* The task bar's rule: a shown top-level window gets a button when it is an application
   * window, or neither a tool window nor owned by another. */
  const BOOL owned = GetWindow(window, GW_OWNER) != NULL;
  printf("owned %s\n", owned ? "yes" : "no");
  printf("taskbar %s\n", IsWindowVisible(window) && ((ex_style & WS_EX_APPWINDOW) ||
                                                     !((ex_style & WS_EX_TOOLWINDOW) || owned))
                             ? "yes"
                             : "no");

  /* The close box is where the window answers HTCLOSE; a click there is the click of a
   * person on it. Rows of the non-client area above the client area, right to left. */
  LONG top = -1, bottom = -1, left = 0, right = 0;
  for (LONG y = outer.top; y < origin.y; ++y) {
    LONG x = outer.right - 1;
    while (x >= outer.left && HitTest(window, x, y) != HTCLOSE) {
      --x;
    }
    if (x < outer.left) {
      continue;
    }
    if (top < 0) {
      top = y;
      right = x;
      left = x;
      while (left > outer.left && HitTest(window, left - 1, y) == HTCLOSE) {
        --left;
      }
    }
    bottom = y;
  }
  if (top >= 0) {
    printf("closebox %ld %ld\n", (left + right) / 2, (top + bottom) / 2);
  }
  EnumChildWindows(window, PrintControl, 0);
  return 0;
}
