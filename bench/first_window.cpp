// Times a program's start to a settled first window, from the X server's
// side, so that any program can be measured without changing it. Starts the
// program, watches the screen's top-level windows being mapped and, through
// the Damage extension, every drawing into them; the window has settled once
// it was mapped, has been drawn into and nothing more was drawn for a quiet
// spell. Then ends the program (its whole process group) and prints the
// seconds from the start to the map and to the last drawing before the quiet
// spell; the last line holds the settled figure alone. The quiet spell is
// three seconds by default, as a program may leave its frame alone for up to
// two seconds on a busy machine between painting it and filling it (the host
// starting its plug-ins and the web view's processes); the figure is the
// time of the last drawing, not including the spell.
//
// With --trace, each map and each drawing is written to standard error with
// its time, window and rectangle, to see what draws when.
//
// Usage: first_window [--quiet MS] [--timeout S] [--trace] -- PROGRAM [ARG ...]
// Needs a display (DISPLAY); run it under xvfb-run.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>

namespace
{

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Ends the process group of the started program: first asked, then forced.
void EndGroup(pid_t pid)
{
    kill(-pid, SIGTERM);
    for (int i = 0; i < 200; ++i)
    {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
        {
            kill(-pid, SIGKILL); // helpers it started that outlived it
            return;
        }
        usleep(10000);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: first_window [--quiet MS] [--timeout S] [--trace] -- PROGRAM [ARG ...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int quietMs = 3000;
    double timeout = 30;
    bool trace = false;
    int i = 1;
    for (; i < argc; ++i)
    {
        std::string a = argv[i];
        if (a == "--")
        {
            ++i;
            break;
        }
        if (a == "--quiet" && i + 1 < argc)
            quietMs = std::atoi(argv[++i]);
        else if (a == "--timeout" && i + 1 < argc)
            timeout = std::atof(argv[++i]);
        else if (a == "--trace")
            trace = true;
        else
            return Usage();
    }
    if (i >= argc || quietMs <= 0 || timeout <= 0) return Usage();

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
    {
        std::fprintf(stderr, "first_window: cannot open the display\n");
        return 1;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError))
    {
        std::fprintf(stderr, "first_window: the display has no Damage extension\n");
        return 1;
    }
    Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid < 0)
    {
        std::perror("first_window: fork");
        return 1;
    }
    if (pid == 0)
    {
        setpgid(0, 0);
        close(ConnectionNumber(dpy));
        execvp(argv[i], argv + i);
        std::perror("first_window: exec");
        _exit(127);
    }
    setpgid(pid, pid);

    std::set<Window> watched;
    std::optional<Clock::time_point> mapped, lastDraw;
    bool exited = false;
    const auto quiet = std::chrono::milliseconds(quietMs);
    for (;;)
    {
        while (XPending(dpy))
        {
            XEvent ev;
            XNextEvent(dpy, &ev);
            Clock::time_point now = Clock::now();
            if (ev.type == MapNotify && ev.xmap.event == root)
            {
                Window w = ev.xmap.window;
                if (!ev.xmap.override_redirect && !mapped) mapped = now;
                if (watched.insert(w).second) XDamageCreate(dpy, w, XDamageReportRawRectangles);
                if (trace)
                    std::fprintf(stderr, "%.3f map 0x%lx%s\n", Seconds(start, now),
                                 (unsigned long)w,
                                 ev.xmap.override_redirect ? " (override-redirect)" : "");
            }
            else if (ev.type == damageEvent + XDamageNotify)
            {
                if (mapped) lastDraw = now;
                if (trace)
                {
                    const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(ev);
                    std::fprintf(stderr, "%.3f draw 0x%lx %dx%d+%d+%d\n", Seconds(start, now),
                                 (unsigned long)d.drawable, d.area.width, d.area.height, d.area.x,
                                 d.area.y);
                }
            }
        }
        Clock::time_point now = Clock::now();
        if (lastDraw && now - *lastDraw >= quiet) break;
        if (Seconds(start, now) > timeout) break;
        if (!exited && waitpid(pid, nullptr, WNOHANG) == pid) exited = true;
        if (exited) break;
        pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
        int wait = quietMs;
        if (lastDraw)
            wait = (int)std::chrono::duration_cast<std::chrono::milliseconds>(quiet -
                                                                              (now - *lastDraw))
                       .count() +
                   1;
        poll(&pfd, 1, wait > 0 ? std::min(wait, 50) : 1);
    }

    if (!exited) EndGroup(pid);
    XCloseDisplay(dpy);
    if (!lastDraw)
    {
        std::fprintf(stderr, "first_window: %s\n",
                     exited   ? "the program ended before its window settled"
                     : mapped ? "the window was never drawn before the time ran out"
                              : "no window was mapped before the time ran out");
        return 1;
    }
    std::printf("mapped %.3f s, settled %.3f s\n%.6f\n", Seconds(start, *mapped),
                Seconds(start, *lastDraw), Seconds(start, *lastDraw));
    return 0;
}
