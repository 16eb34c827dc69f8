"""Drevalon used as a person would: the real program in a real X server,
typed into and clicked, its report bytes, exit codes, editor launches and
error log checked from outside."""

import os
import pathlib
import resource
import shutil
import signal
import stat
import subprocess
import tempfile
import unittest

from x11 import XServer, wait_for

BINARY = pathlib.Path(os.environ["DREVALON_BINARY"]).resolve()
DATA = pathlib.Path(os.environ["DREVALON_TEST_DATA"]).resolve()
SCREENSHOTS = pathlib.Path(os.environ.get("DREVALON_SCREENSHOTS", "."))
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"

TITLE = "Drevalon -- Ver 3.0"
CALCULATE = (260, 39)  # the middle of "Calculate", in the window's client area
V1 = (160, 97, 80, 24)  # the first input's left, top, width and height there

# A stand-in editor: it records the descriptors it was started with (the
# shell's own, listed by a subshell before the shell opens any), its
# environment and the signals it ignores, then its name, working directory
# and arguments, one line per launch written at once, and ends. Once the
# line is there, all is.
FAKE_EDITOR = """#!/bin/sh
(cd /proc/$$/fd && for fd in *; do printf '%s %s\\n' "$fd" "$(readlink "$fd")"; done) \\
    > '{log}.descriptors'
env > '{log}.environment'
grep '^SigIgn:' /proc/$$/status > '{log}.signals'
line="$(basename "$0")\t$PWD"
for a in "$@"; do line="$line\t$a"; done
printf '%s\\n' "$line" >> '{log}'
"""

SIGPIPE = 13
SIGXFSZ = 25


def ignored_signals(status_line):
    """The signal numbers of a SigIgn line of /proc/PID/status."""
    mask = int(status_line.split()[1], 16)
    return {number for number in range(1, 65) if mask & (1 << (number - 1))}

class Program:
    """One run of Drevalon in a fresh working directory, optionally on a
    chosen day, with fake editors first on its search path."""

    def __init__(self, test, today=None):
        self.x = test.x
        self.root = pathlib.Path(tempfile.mkdtemp(prefix="drevalon-acceptance-"))
        test.addCleanup(shutil.rmtree, self.root, ignore_errors=True)
        self.workdir = self.root / "work"
        self.workdir.mkdir()
        self.launch_log = self.root / "launches"
        self.bin = self.root / "bin"
        self.bin.mkdir()
        self.add_editor(self.bin / "xdg-open")
        self.today = today
        self.process = None
        self.test = test

    def add_editor(self, path, executable=True):
        path.write_text(FAKE_EDITOR.format(log=self.launch_log))
        path.chmod(0o755 if executable else 0o644)

    def start(self, file_size_limit=None, arguments=(), **variables):
        """Starts the program, with these command-line arguments and
        environment variables besides, and a limit on the size of the files
        it writes."""
        env = {
            "DISPLAY": self.x.display,
            "PATH": f"{self.bin}:/usr/bin:/bin",
            "HOME": str(self.root),
            "XDG_RUNTIME_DIR": str(self.root),
            "LANG": "C",
            "LC_ALL": "C",
            "QT_QPA_PLATFORM": "xcb",
        }
        if self.today:
            env.update(LD_PRELOAD=FAKETIME, FAKETIME=f"@{self.today} 10:00:00",
                       FAKETIME_DONT_FAKE_MONOTONIC="1")
        env.update(variables)
        def limit():
            if file_size_limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))
        self.process = subprocess.Popen([str(BINARY), *arguments], cwd=self.workdir, env=env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, preexec_fn=limit)
        self.test.addCleanup(self.kill)
        self.window = self.x.find_window(TITLE, pid=self.process.pid)
        self.x.focus(self.window)
        return self

    def kill(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
        self.process.wait()

    def exit_code(self, timeout=20.0):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end")

    def end_by(self, action, what):
        """Repeats action until the program has ended: a window just mapped
        may not take keys yet, and a key lost then must not fail the test."""
        def attempt():
            action()
            try:
                self.process.wait(0.5)
                return True
            except subprocess.TimeoutExpired:
                return False
        wait_for(attempt, what)

    def fill(self, amount="", rate="", payment="", limit=""):
        """Types the inputs in tab order, starting in the first input."""
        for text in (amount, rate, payment):
            if text:
                self.x.type(text)
            self.x.key("Tab")
        self.x.key("Tab")  # over the loan date
        if limit:
            self.x.type(limit)

    def calculate(self):
        self.x.click(self.window, *CALCULATE)

    def launches(self):
        if not self.launch_log.exists():
            return []
        return [line.split("\t") for line in self.launch_log.read_text().splitlines()]

    def editor_environment(self):
        text = pathlib.Path(f"{self.launch_log}.environment").read_text()
        return dict(line.split("=", 1) for line in text.splitlines() if "=" in line)

    def editor_descriptors(self):
        """The started editor's descriptors, each with what it leads to."""
        text = pathlib.Path(f"{self.launch_log}.descriptors").read_text()
        return dict(line.split(" ", 1) for line in text.splitlines())

    def editor_ignored_signals(self):
        return ignored_signals(pathlib.Path(f"{self.launch_log}.signals").read_text())

    def ignored_signals(self):
        status = pathlib.Path(f"/proc/{self.process.pid}/status").read_text()
        return ignored_signals(next(line for line in status.splitlines()
                                    if line.startswith("SigIgn:")))

    def close_program_error(self):
        """Waits for the "Program Error" box, which must hold the program
        until the user closes it, and closes it with Return; returns the
        exit code and the message lines of the log."""
        box = self.x.find_window("Program Error", pid=self.process.pid)
        self.test.assertIsNone(self.process.poll(), "the program must wait for the box")
        self.end_by(lambda: self.x.key("Return", window=box), "the box to be closed with Return")
        log = (self.workdir / "ErrorLog.Htm").read_text()
        return self.exit_code(), [line.removesuffix("<br>") for line in log.splitlines()]

    def report(self):
        return (self.workdir / "Drevalon.txt").read_bytes()

    def input_text(self, tabs_from_button):
        """The text of the input so many Tabs after "Calculate". A marker
        digit typed at its end tells an empty input from one reading "0"."""
        self.x.key(*["Tab"] * tabs_from_button, "End", "9", "ctrl+a", "ctrl+c", "BackSpace")
        text = self.x.clipboard()
        self.x.key(*["shift+Tab"] * tabs_from_button)
        assert text.endswith("9"), text
        return text[:-1]


class Acceptance(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = XServer()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def program(self, today="2024-03-15"):
        return Program(self, today)

    def test_worked_example_writes_the_report_and_opens_it_once(self):
        run = self.program().start()
        # No window manager runs, so the frame is the window itself.
        self.assertEqual(self.x.geometry(run.window), (100, 100, 540, 400))
        run.fill("1000.00", "12", "100.00")
        run.calculate()
        launches = wait_for(run.launches, "the editor launch")
        self.assertEqual(run.report(), (DATA / "worked-example.txt").read_bytes())
        self.assertEqual(launches, [["xdg-open", str(run.workdir), "Drevalon.txt"]])
        # The program's own setting of Qt's scaling stays with the program.
        environment = pathlib.Path(f"{run.launch_log}.environment").read_text()
        self.assertNotIn("QT_ENABLE_HIGHDPI_SCALING", environment)
        # The editor inherits the standard three alone; beyond them it holds
        # only what the shell and faketime opened for themselves.
        inherited = {fd: target for fd, target in run.editor_descriptors().items()
                     if int(fd) > 2 and target != str(run.bin / "xdg-open")
                     and not target.startswith("/dev/shm/faketime")}
        self.assertEqual(inherited, {})
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        self.x.screenshot(run.window, SCREENSHOTS / "worked-example.png")
        self.x.key("Escape")
        self.assertEqual(run.exit_code(), 0)
        self.assertEqual(len(run.launches()), 1)

    def test_qt_options_on_the_command_line_change_nothing(self):
        def without_caret(rows):
            # The caret blinks in the first input; everything else must match.
            left, top, width, height = V1
            return [row if not top <= y < top + height else row[:3 * left] + row[3 * (left + width):]
                    for y, row in enumerate(rows)]

        def settled(window):
            # A window just mapped may not be painted whole yet.
            shots = [without_caret(self.x.pixels(window))]
            def same_twice():
                shots.append(without_caret(self.x.pixels(window)))
                return shots[-1] == shots[-2]
            wait_for(same_twice, "the window to be painted")
            return shots[-1]

        reference = self.program().start()
        expected = settled(reference.window)
        reference.kill()
        for case, arguments in (("no window on this display", ["-platform", "offscreen"]),
                                ("layout mirrored", ["-reverse"]),
                                ("another title", ["-qwindowtitle", "X"]),
                                ("another place and size", ["-geometry", "300x200+5+5"])):
            with self.subTest(case):
                run = self.program().start(arguments=arguments)
                self.assertEqual(self.x.geometry(run.window), (100, 100, 540, 400))
                wait_for(lambda: without_caret(self.x.pixels(run.window)) == expected,
                         "the window to look as it does without the option")
                self.x.key("Escape")
                self.assertEqual(run.exit_code(), 0)

    def test_enter_moves_through_the_inputs_and_presses_calculate(self):
        run = self.program().start()
        for text in ("1000.00", "12", "100.00"):
            self.x.type(text)
            self.x.key("Return")
        self.x.key("Return", "Return")  # over the date and the limit onto the button
        self.x.key("Return")
        wait_for(run.launches, "the editor launch")
        self.assertEqual(run.report(), (DATA / "worked-example.txt").read_bytes())
        # Only the last Enter pressed the button: one launch, seen once the
        # program has ended.
        self.x.key("Escape")
        self.assertEqual(run.exit_code(), 0)
        self.assertEqual(len(run.launches()), 1)

    def test_rejected_press_resets_the_inputs_and_keeps_the_earlier_report(self):
        for case, inputs, afterwards in (
                ("negative amount", ("-5", "", "100", ""), ["0", "", "0", ""]),
                # 311 digits read as infinity: past both checks, it is
                # refused before any arithmetic.
                ("amount that reads as infinity", ("1" + "0" * 310, "0", "100", "3"),
                 ["0", "0", "0", "0"])):
            with self.subTest(case):
                run = self.program()
                (run.workdir / "Drevalon.txt").write_bytes(b"earlier report")
                run.start()
                run.fill(*inputs)
                run.calculate()
                self.assertEqual([run.input_text(n) for n in (1, 2, 3, 5)], afterwards)
                self.assertEqual(run.report(), b"earlier report")
                self.assertEqual(run.launches(), [])
                self.x.close_request(run.window)
                self.assertEqual(run.exit_code(), 0)

    def test_letters_and_a_comma_are_filtered_and_the_comma_ends_the_amount(self):
        run = self.program().start()
        run.fill("1a,0b00.5,0", "12", "100")
        run.calculate()
        wait_for(run.launches, "the editor launch")
        self.assertIn(b"\r\n       Loan:      1.000\r\n", run.report())
        self.assertEqual(run.input_text(1), "1,000.50")

    def test_escape_and_the_close_request_end_with_exit_code_zero(self):
        for end in ("Escape", "close request"):
            with self.subTest(end):
                run = self.program()
                (run.workdir / "Drevalon.txt").write_bytes(b"earlier report")
                run.start()
                self.x.type("1000")
                if end == "Escape":
                    self.x.key("Escape")
                else:
                    self.x.close_request(run.window)
                self.assertEqual(run.exit_code(), 0)
                self.assertEqual(run.report(), b"earlier report")

    def test_second_check_ends_the_program_without_touching_a_file(self):
        for case, today, limit in (("loan date in 1899", "1899-12-20", ""),
                                   ("negative limit", "2024-03-15", "-1")):
            with self.subTest(case):
                run = self.program(today).start()
                run.fill("1000.00", "12", "100.00", limit)
                run.calculate()
                self.assertEqual(run.exit_code(), 0)
                self.assertEqual(sorted(os.listdir(run.workdir)), [])
                self.assertEqual(run.launches(), [])

    def test_guard_at_payment_602_closes_the_report_and_ends(self):
        run = self.program().start()
        run.fill("1000.00", "12", "5.00")
        run.calculate()
        self.assertEqual(run.exit_code(), 0)
        report = run.report()
        self.assertEqual(len(report), 42399)
        self.assertTrue(report.endswith(
            b"\r\n          5.00   -1957.85    1962.85    198242.42      2074  3   601\x1a"))
        self.assertEqual(run.launches(), [])

    def test_qt_scales_no_window_and_the_editor_gets_the_scaling_back(self):
        for case, variables in (
                ("one factor for all screens", {"QT_SCALE_FACTOR": "2"}),
                ("a factor for each screen", {"QT_SCREEN_SCALE_FACTORS": "2"}),
                # Alone, Qt would make 2 of 1.5 from the font dpi.
                ("the platform's own factor, from the font dpi",
                 {"QT_ENABLE_HIGHDPI_SCALING": "1", "QT_FONT_DPI": "144",
                  "QT_SCALE_FACTOR_ROUNDING_POLICY": "Ceil", "QT_USE_PHYSICAL_DPI": "1"})):
            with self.subTest(case):
                run = self.program().start(**variables)
                self.assertEqual(self.x.geometry(run.window), (100, 100, 540, 400))
                run.fill("1000.00", "12", "100.00")
                run.calculate()
                wait_for(run.launches, "the editor launch")
                environment = run.editor_environment()
                self.assertEqual({name: environment.get(name) for name in variables}, variables)
                self.x.key("Escape")
                self.assertEqual(run.exit_code(), 0)

    def test_failed_writes_cannot_kill_the_program_but_can_the_editor(self):
        run = self.program().start()
        self.assertLessEqual({SIGPIPE, SIGXFSZ}, run.ignored_signals())
        run.fill("1000.00", "12", "100.00")
        run.calculate()
        wait_for(run.launches, "the editor launch")
        self.assertEqual(run.editor_ignored_signals() & {SIGPIPE, SIGXFSZ}, set())
        # The program ignores both still.
        self.assertLessEqual({SIGPIPE, SIGXFSZ}, run.ignored_signals())
        self.x.key("Escape")
        self.assertEqual(run.exit_code(), 0)

    def test_report_that_cannot_be_created_shows_program_error_and_logs_it(self):
        run = self.program()
        (run.workdir / "Drevalon.txt").mkdir()
        run.start()
        run.fill("1000.00", "12", "100.00")
        run.calculate()
        exit_code, lines = run.close_program_error()
        self.assertEqual(exit_code, 0)
        self.assertIn("Error TERM/2013  Create error: Drevalon.txt (DOS Error 21)", lines)
        self.assertTrue((run.workdir / "Drevalon.txt").is_dir())
        self.assertEqual(run.launches(), [])

    def test_file_size_limit_is_a_write_error_and_leaves_no_torn_report(self):
        run = self.program().start(file_size_limit=1024)
        run.fill("1000.00", "12", "100.00")  # 1,281 bytes
        run.calculate()
        exit_code, lines = run.close_program_error()
        self.assertEqual(exit_code, 0)
        self.assertIn("Error TERM/2016  Write error: Drevalon.txt (DOS Error 27)", lines)
        self.assertEqual(run.report(), b"")
        self.assertEqual(run.launches(), [])

    def test_report_fifo_that_nobody_reads_is_a_write_error_not_a_freeze(self):
        run = self.program()
        fifo = run.workdir / "Drevalon.txt"
        os.mkfifo(fifo)
        # A reader that never reads: the first 601-month report (42,681
        # bytes) fits the pipe, the second does not.
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, reader)
        run.start()
        run.fill("1000", "12", "5", "601")
        run.calculate()
        wait_for(run.launches, "the first report's editor")
        run.calculate()
        exit_code, lines = run.close_program_error()
        self.assertEqual(exit_code, 0)
        self.assertIn("Error TERM/2016  Write error: Drevalon.txt (DOS Error 11)", lines)
        self.assertEqual(len(run.launches()), 1)


if __name__ == "__main__":
    unittest.main(verbosity=2)
