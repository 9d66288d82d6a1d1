"""What a blind user meets, with Debian's screen reader running as a user
starts it (Orca, its speech read from its debug log: no sound is needed):
the texts of the sign-in screen, of home and of the settings card are in the
accessibility tree as text with their words, in both looks; a message is
spoken as it comes (the code sent, a wrong code and why, the sign-in); no
control reports a key binding, and none is read with a key name after it; a
menu row's lock is read with it, and the brightness slider with the one
figure it shows, on focus and in Orca's flat review; what lies under an open
card is out of reach while it is open. Then a set of six (sets of ten picked
in the settings card) with a material, a single, a multiple, a subjective
question, one on another material and one whose options are figures,
practised by keys: what Orca says on arrival, on each move and each choice,
the report's figures, the analysis' answers; then a past paper's section
page. Orca's flat review, read line by line, reads the question on screen
(the first, after a move, after a confirmation, on a new material) and the
section page, and nothing the screen does not show. Orca never names the
window on a move inside it; its flat review of the screens ends without an
error in Orca."""

import os
import re
import signal
import subprocess
import threading
import time
import tty

import e2elib as ui
from road import BANK_101, BANK_102, MOBILE, pick_bank

# The texts a sighted user reads, per screen: each a text of the tree.
TEXTS = {
    "sign-in": ["手机号登录", "登录后同步做题记录和练习报告", "和",
                "新用户注册成功后，即可获赠 3 天通用会员，权益自注册之日起生效",
                "未注册的手机号，登录后将自动完成注册"],
    "home": ["练习", "按知识点刷题", "1/2", "1/1", "0/2"],
    "settings card": ["刷题设置", "设置刷题模式", "设置每组的数量", "快捷键无鼠标操作",
                      "仅在题目页且应用窗口激活时生效", "显示 / 隐藏整个窗口"],
}
# The practice set: a subjective question on a material, a single choice, a
# multiple choice, a subjective question, a subjective question on another
# material and a single choice between figures (the second of them without
# words of its own), served for this menu of bank 102.
PRACTICE_MENU = ("m102-11", "教育观")
PRACTICE_SET = ("q102-006", "q102-001", "q102-002", "q102-004", "q102-102", "q102-101")
STEMS = ["结合材料，评析王老师的教育行为。", "素质教育的核心是：", "下列属于素质教育基本内涵的有：",
         "请简述“以人为本”的学生观的基本内涵。", "结合材料，谈谈这次综合实践活动对学生发展的意义。",
         "下列图形中，与其他图形不同类的是："]
MATERIAL = "王老师发现班上的小李上课经常走神"
MATERIAL2 = "某中学开展“走进社区”综合实践活动"
# A past paper of bank 102 whose questions come in parts: its first part.
PAPER = "2024年上半年教师资格考试《综合素质》（中学）真题"
PAPER_PART = ("一、选择题", "共 2 题", "每题只有一个或多个正确答案。")
# Orca's own words for a check box ("checked") or a radio button
# ("selected") it hears chosen, and not chosen, in its language: the one
# never matches the other.
CHECKED = r"(?<!not )\b(?:checked|selected)\b|(?<!未)选中"
NOT_CHECKED = r"\bnot (?:checked|selected)\b|未选中"
# Orca names the window (its title, then its role) when it believes the
# focus entered it anew.
WINDOW_NAMED = r"^vuzo\b|\bframe\b"
# Key names a screen reader reads after a control when it reports them.
KEY_NAMES = re.compile(r"\b(return|space|enter)\b", re.IGNORECASE)
HAN = re.compile(r"[\u4e00-\u9fff]")


class Orca:
    """Orca as a user starts it, on this session's accessibility bus, with
    what it speaks written to its debug log. Orca writes that log through a
    buffer it flushes only as it ends; written to a terminal, it goes out
    line by line: the log is a pseudo-terminal, read into orca.log as Orca
    speaks."""

    def __init__(self, run):
        self.log = os.path.join(run.args.output, "orca.log")
        self.copy = open(self.log, "wb")
        self.master, self.terminal = os.openpty()
        tty.setraw(self.terminal)
        self.reader = threading.Thread(target=self._drain, daemon=True)
        self.reader.start()
        # Its settings are this run's own, and it reaches no speech server:
        # not the desktop's, which would speak aloud, and none started for
        # it (with no sound device, one would not come up). What it would
        # say goes to the log all the same.
        runtime = os.path.join(run.home, "orca-runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "SPEECHD_"))}
        env.update({"HOME": run.home, "XDG_RUNTIME_DIR": runtime, "SPEECHD_CMD": "/bin/false"})
        self.output = open(os.path.join(run.args.output, "orca.out"), "w")
        # Orca will not start while any other Orca of this user runs on the
        # machine (it looks through all processes), be it the user's own or
        # another suite's run at the same time: it runs where it sees only
        # itself, a process namespace of its own, with its own /proc. Root
        # mounts that itself, on a /proc it has made its own first: unshare
        # would make all of / its own, which a chroot's root (not a mount)
        # refuses. A user without privileges gets a user namespace, where
        # unshare may mount it. Orca, first in the namespace, ends with unshare.
        alone = ["unshare", "--pid", "--fork", "--kill-child=SIGTERM"]
        if os.geteuid() == 0:
            alone += ["--mount", "--propagation", "unchanged", "sh", "-c",
                      'mount --make-private /proc && mount -t proc proc /proc && exec "$@"', "sh"]
        else:
            alone[1:1] = ["--user", "--map-current-user", "--mount-proc"]
        self.process = subprocess.Popen(alone + ["orca", "--debug-file", os.ttyname(self.terminal)], env=env,
                                        stdout=self.output, stderr=subprocess.STDOUT)
        self.read = 0
        try:
            ui.wait_for(self._on, "Orca to say it is on", 60)
        except BaseException:
            self.stop()
            raise

    def _on(self):
        # One that ended (or could not be started where it runs) says why.
        if self.process.poll() is not None:
            self.output.flush()
            with open(self.output.name, encoding="utf-8", errors="replace") as said:
                raise ui.StepFailed("Orca ended before it was on: %r" % said.read().strip())
        return any("Screen reader on" in u for u in self.utterances())

    def _drain(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            self.copy.write(chunk)
            self.copy.flush()

    def text(self):
        """Orca's debug log so far."""
        try:
            with open(self.log, encoding="utf-8", errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    def utterances(self):
        """Everything Orca has spoken, in order."""
        # An utterance may hold line breaks (a heading's line, then its text);
        # its voice follows it, alone or in a list (flat review's).
        return re.findall(r"SPEECH OUTPUT: '(.*?)'\s?(?:\[?\{|$)", self.text(), re.MULTILINE | re.DOTALL)

    def mark(self):
        """From here on, `since` lists what Orca speaks."""
        self.read = len(self.utterances())

    def since(self):
        return self.utterances()[self.read:]

    def wait_quiet(self, quiet=1.5, limit=20):
        """Waits until Orca has said nothing new for `quiet` seconds: the end
        of a moment, after which a late repeat would have come. A fixed wait,
        that only lets something said late be heard."""
        heard = len(self.utterances())
        since = started = time.monotonic()
        while time.monotonic() - since < quiet:
            if time.monotonic() - started > limit:
                raise ui.StepFailed("Orca never fell quiet (it said %r)" % self.since()[-12:])
            # Only checks that nothing more is said: Orca's log tells of no
            # end of speech to wait on, so its lines are looked at again.
            time.sleep(0.1)
            now = len(self.utterances())
            if now != heard:
                heard, since = now, time.monotonic()

    def wait_spoken(self, pattern, what, timeout=ui.STEP_TIMEOUT):
        found = ui.wait_for(lambda: next((u for u in self.since() if re.search(pattern, u)), None),
                            "Orca to speak %s (it spoke %r)" % (what, self.since()[-12:]), timeout)
        return found

    def stop(self):
        # unshare holds on through a TERM; its end sends Orca one.
        orcas = subprocess.run(["pgrep", "-P", str(self.process.pid)], stdout=subprocess.PIPE,
                               text=True).stdout.split()
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for pid in map(int, orcas):
            try:
                ui.wait_for(lambda: not ui.alive(pid), "Orca to end", 10)
            except ui.StepFailed:
                os.kill(pid, signal.SIGKILL)
        os.close(self.terminal)
        self.reader.join(5)
        os.close(self.master)
        self.copy.close()
        self.output.close()


def expect_texts(run, screen):
    """Every text of the screen is a text of the tree with its words."""
    run.step("the %s's texts are in the tree" % screen)
    missing = [t for t in TEXTS[screen] if not ui.find_all(t, "label")]
    if missing:
        # Give a screen that is still coming in its time before failing.
        missing = [t for t in missing if not ui.find(t, "label")]
    run.check(not missing, "texts of the %s not in the tree as text: %r" % (screen, missing))


def expect_no_key_bindings(run):
    """No control on screen reports a key binding for any of its actions."""
    bound = []
    for acc in ui.walk():
        try:
            action = acc.get_action_iface()
        except Exception:
            action = None
        if action is None:
            continue
        for i in range(action.get_n_actions()):
            if action.get_key_binding(i):
                bound.append("%s: %s" % (ui.describe(acc), action.get_key_binding(i)))
    run.check(not bound, "controls report key bindings: %r" % bound)


def expect_no_key_names_spoken(run, orca):
    """Nothing Orca said of a control of ours (it holds Chinese) has a key name in it."""
    read = [u for u in orca.utterances() if HAN.search(u) and KEY_NAMES.search(u)]
    run.check(not read, "controls read with key names: %r" % read)


def orca_failed(orca):
    """The tracebacks in Orca's own log: a command of its that broke. Its
    speech server's, which this run has none of by design, are not."""
    return [m.group(0).strip() for m in re.finditer(r"^\s*\w+(?:Error|Exception):.*$", orca.text(), re.MULTILINE)
            if not re.search(r"speech", m.group(0), re.IGNORECASE)]


def expect_said(run, orca, moment, patterns, timeout=ui.STEP_TIMEOUT):
    """Orca says each of the patterns, in this order, after the mark."""
    def said():
        spoken = orca.since()
        at = 0
        for pattern in patterns:
            found = next((i for i in range(at, len(spoken)) if re.search(pattern, spoken[i])), None)
            if found is None:
                return None
            at = found
        return True
    ui.wait_for(said, "Orca to say %r %s (it said %r)" % (patterns, moment, orca.since()[-12:]), timeout)


def expect_not_said(run, orca, moment, pattern):
    """Orca has not said it since the mark (called at the moment's end)."""
    run.check(not any(re.search(pattern, u) for u in orca.since()),
              "Orca said %r %s: %r" % (pattern, moment, orca.since()))


def expect_said_once(run, orca, moment, pattern):
    """Orca has said it once since the mark (called at the moment's end)."""
    count = sum(1 for u in orca.since() if re.search(pattern, u))
    run.check(count == 1, "Orca said %r %d times %s: %r" % (pattern, count, moment, orca.since()))


def figures_said(utterances, pattern):
    """The figures in what Orca said that matches pattern."""
    return {f for u in utterances if re.search(pattern, u) for f in re.findall(r"\d+", u)}


def flat_review(run, orca, screen):
    """Orca's flat review of the screen (every object on screen laid out in
    lines, the slider among them) comes up and ends without an error."""
    run.step("Orca's flat review of the %s" % screen)
    failed = len(orca_failed(orca))
    orca.mark()
    ui.key("KP_Subtract")
    ui.wait_for(lambda: len(orca.since()) >= 2, "Orca to enter its flat review of the %s (it said %r)"
                % (screen, orca.since()))
    # The line Orca reads as it enters may come a while after its word for
    # entering (the key's echo counts among the first two) on a busy machine.
    orca.wait_quiet()
    read = list(orca.since())
    ui.key("KP_Subtract")
    run.check(len(orca_failed(orca)) == failed, "Orca's flat review of the %s failed: %r"
              % (screen, orca_failed(orca)[failed:]))
    return read


def review_lines(run, orca, heard, screen, present, absent):
    """Orca's flat review of the screen read as a user reads a whole screen:
    from its top line (Insert and the keypad's 7), then line by line (the
    keypad's 9) past its last. It reads every pattern of `present` and none
    of `absent`, and Orca reports no error. Returns what Orca said."""
    run.step("Orca's flat review of the %s, line by line" % screen)
    failed = len(orca_failed(orca))
    orca.mark()
    ui.key("KP_Subtract")
    ui.wait_for(lambda: orca.since(), "Orca to enter its flat review of the %s" % screen)
    ui.key("Insert+KP_Home")
    # More lines than any screen has: past the last, Orca says nothing.
    ui.key(*["KP_Page_Up"] * 40, settle=0)
    # Lines come in the order they stand on screen, which the patterns need not follow.
    read_all = lambda: all(any(re.search(p, u) for u in orca.since()) for p in present)
    try:
        ui.wait_for(read_all, "Orca's flat review of the %s to read %r" % (screen, present))
    except ui.StepFailed:
        orca.wait_quiet()
        run.check(False, "Orca's flat review of the %s did not read %r: it read %r" % (screen, present, orca.since()))
    orca.wait_quiet()
    read = list(orca.since())
    heard.write("flat review of the %s, line by line: %r\n" % (screen, read))
    heard.flush()
    ui.key("KP_Subtract")
    for pattern in absent:
        run.check(not any(re.search(pattern, u) for u in read),
                  "Orca's flat review of the %s read %r, which the screen does not show: %r" % (screen, pattern, read))
    run.check(len(orca_failed(orca)) == failed, "Orca's flat review of the %s failed: %r"
              % (screen, orca_failed(orca)[failed:]))
    return read


def hear(run, orca, heard, moments):
    """Each moment: what the user does, what Orca must then say (in order),
    what it must say once and what never, to the moment's end; and whether
    the focus stays within the window all the while (the default), so that
    Orca never names the window. What it said goes to the run's record of
    moments."""
    for moment, act, patterns, once, never, *within in moments:
        run.step("Orca %s" % moment)
        orca.mark()
        act()
        expect_said(run, orca, moment, patterns)
        # What is to be said once, or never, is counted at the moment's end.
        orca.wait_quiet()
        for pattern in never + ([WINDOW_NAMED] if within != [False] else []):
            expect_not_said(run, orca, moment, pattern)
        for pattern in once:
            expect_said_once(run, orca, moment, pattern)
        heard.write("%s: %r\n" % (moment, orca.since()))
        heard.flush()


def practise(run, orca):
    """The question screen, the report and the analysis, by keys, hearing
    what Orca says at each moment; then a past paper's section page."""
    run.fake.command("menu-questions %s %s" % (PRACTICE_MENU[0], " ".join(PRACTICE_SET)))
    pick_bank(run, BANK_101, BANK_102)
    ui.press("按知识点刷题", role="radio")
    ui.find("进入%s做题" % PRACTICE_MENU[1], "button")

    heard = open(os.path.join(run.args.output, "orca-moments.txt"), "w", encoding="utf-8")
    title = lambda n, kind: r"第%d题，共6题，%s" % (n, kind)
    hear(run, orca, heard, [
        ("on arrival", lambda: (ui.tab_to("进入%s做题" % PRACTICE_MENU[1], "button"), ui.key("Return")),
         [title(1, "简答题"), re.escape(STEMS[0])], [re.escape(STEMS[0])], []),
        ("on Shift+Tab to the material", lambda: ui.tab_to("材料", "heading", backwards=True),
         [r"^材料", re.escape(MATERIAL)], [], []),
        ("on Tab back to the question", lambda: ui.tab_to(title(1, "简答题"), "heading"),
         [title(1, "简答题"), re.escape(STEMS[0])], [], []),
    ])
    # The question on screen read whole: the first with its material, then
    # after a move its options by their letters, and nothing of the question
    # before (on the material) or after.
    review_lines(run, orca, heard, "first question", [title(1, "简答题"), re.escape(STEMS[0]), re.escape(MATERIAL)],
                 [re.escape(STEMS[1])])
    hear(run, orca, heard, [
        ("on the move by the arrow key", lambda: ui.key("Right"),
         [title(2, "单选题"), re.escape(STEMS[1])], [re.escape(STEMS[1])], []),
        # Read again at will: Orca's Say All (the plus of the keypad).
        ("on Orca's Say All", lambda: ui.key("KP_Add"), [title(2, "单选题"), re.escape(STEMS[1])], [], []),
    ])
    review_lines(run, orca, heard, "second question", [title(2, "单选题"), re.escape(STEMS[1]), r"\bA\b", r"\bB\b"],
                 [re.escape(STEMS[0]), re.escape(MATERIAL), re.escape(STEMS[2])])
    hear(run, orca, heard, [
        # The answer keys are z, x, c and v for A to D. The choice is said
        # before the move; Orca may say it after the next question, since it
        # takes a change of focus first whatever came before it.
        ("on a single choice by its key, and the move after it", lambda: ui.key("c"),
         [title(3, "多选题"), re.escape(STEMS[2])], [r"已选择 C"], []),
        ("on a multiple choice by its key", lambda: ui.key("z"), [r"已选择 A"], [r"已选择 A"], []),
        ("on Tab to an option not chosen", lambda: ui.tab_to("B", "option"),
         [r"^B\b", NOT_CHECKED, r"促进学生全面发展"], [], [r"^B\b.*(?:%s)" % CHECKED]),
        # Orca says the focused check box's new state itself; the program adds nothing.
        ("on a multiple choice by Space on the focused option", lambda: ui.key("space"), [CHECKED], [],
         [NOT_CHECKED, r"已选择 B"]),
        ("on a multiple choice by the pointer", lambda: ui.click(ui.find("D", "option")), [r"已选择 D"],
         [r"已选择 D"], []),
        ("on the confirmation and the move", lambda: (ui.tab_to("确认并进入下一题", "button"), ui.key("Return")),
         [title(4, "简答题"), re.escape(STEMS[3])], [re.escape(STEMS[3])], []),
    ])

    run.step("the focus is on the question, not on a control that went")
    ui.wait_focus(title(4, "简答题"), "heading")
    run.check(not ui.find_all(STEMS[1], "label") and not ui.find_all(STEMS[2], "label"),
              "the pages not shown are in the tree")
    heading = ui.text_of_text(ui.find(title(4, "简答题"), "heading"))
    run.check(STEMS[3] in heading, "the stem shown is not read with its question's heading: %r" % heading)
    review_lines(run, orca, heard, "question after the confirmation", [title(4, "简答题"), re.escape(STEMS[3])],
                 [re.escape(STEMS[2]), re.escape(STEMS[4]), re.escape(MATERIAL), re.escape(MATERIAL2)])

    hear(run, orca, heard, [
        ("on the move onto a new material", lambda: ui.key("Right"),
         [title(5, "简答题"), re.escape(STEMS[4])], [re.escape(STEMS[4])], []),
    ])
    review_lines(run, orca, heard, "question on a new material", [title(5, "简答题"), re.escape(STEMS[4]),
                                                                   re.escape(MATERIAL2)],
                 [re.escape(STEMS[3]), re.escape(STEMS[5]), re.escape(MATERIAL)])

    hear(run, orca, heard, [
        ("on the move to the question of figures", lambda: ui.key("Right"),
         [title(6, "单选题"), re.escape(STEMS[5])], [re.escape(STEMS[5])], []),
        # A figure is read by its words, or as a picture where it has none.
        ("on Tab to a figure option", lambda: ui.tab_to("A", "option"), [r"^A\b", NOT_CHECKED, r"三角形"], [], []),
        ("on Tab to a figure without words", lambda: ui.tab_to("B", "option"), [r"^B\b", r"图片"], [], []),
    ])

    run.step("Orca on the report: its figures as it comes")
    ui.press("展开答题卡")
    ui.press("交卷")
    ui.find("确认交卷", "dialog")
    orca.mark()
    ui.press("确认交卷", role="button")
    ui.find("练习报告", "label", timeout=20)
    expect_said(run, orca, "on the report", [r"练习报告，正确率 \d+%，答对 \d+，答错 \d+，未答 \d+。本次练习共 6 题"])
    heard.write("on the report: %r\n" % orca.since())
    flat_review(run, orca, "report")

    run.step("Orca in the analysis: labels with their answers")
    ui.press("全部解析")
    ui.find("题目解析", "label", timeout=20)
    ui.key("Right")
    ui.find("正确答案 C", "label")
    ui.find("你的答案 C", "label")
    flat_review(run, orca, "analysis")

    run.step("back home for a past paper")
    ui.press("练习报告")
    ui.find("练习报告", "label")
    ui.press("返回首页")
    ui.find("退出登录", "button")
    hear(run, orca, heard, [
        # The paper is picked from its menu; its first page introduces its
        # first part. A popup menu stands apart from the window in the tree
        # (Orca: "[popup menu] claims to have no parent", on both releases),
        # so the focus coming back from it enters the window, which Orca may
        # name.
        ("on arrival at a past paper's section page",
         lambda: (ui.press("历年真题"), ui.press(PAPER, role="menu item")),
         [r"^" + re.escape(PAPER_PART[0]), re.escape(PAPER_PART[1]), re.escape(PAPER_PART[2])],
         [re.escape(PAPER_PART[2])], [], False),
    ])
    review_lines(run, orca, heard, "section page", [re.escape(p) for p in PAPER_PART], [re.escape(STEMS[1])])
    hear(run, orca, heard, [
        ("on Tab to the part's button", lambda: ui.tab_to("进入本题型", "button"), [r"进入本题型"], [], []),
        ("on entering the part", lambda: ui.key("Return"), [r"第1题，共\d+题，单选题", re.escape(STEMS[1])], [], []),
    ])
    heard.close()


def screenreader(run):
    orca = None
    try:
        run.step("Orca starts as a user starts it")
        orca = Orca(run)
        run.start_fake_service()
        run.start_program()
        ui.find("登录 / 注册", "button", timeout=30)
        expect_texts(run, "sign-in")
        expect_no_key_bindings(run)

        run.step("the code sent is spoken")
        ui.wait_focus("手机号", "text")
        ui.type_text(MOBILE)
        orca.mark()
        ui.tab_to("获取验证码", "button")
        ui.key("Return")
        orca.wait_spoken("验证码已发送", "the code sent")

        run.step("a wrong code: the failure and why are spoken")
        ui.wait_focus("验证码", "text")
        ui.type_text("000000")
        orca.mark()
        ui.tab_to("登录 / 注册", "button")
        ui.key("Return")
        orca.wait_spoken("验证码错误或已过期", "why the sign-in failed")
        run.check(ui.find_all("登录 / 注册", "button"), "a wrong code signed in")

        run.step("signing in is spoken")
        ui.tab_to("验证码", "text", backwards=True)
        ui.key("ctrl+a")
        ui.type_text("123456")
        orca.mark()
        ui.tab_to("登录 / 注册", "button")
        ui.key("Return")
        ui.find("退出登录", "button", timeout=20)
        orca.wait_spoken("登录成功", "the sign-in", timeout=30)
        expect_texts(run, "home")
        expect_no_key_bindings(run)
        flat_review(run, orca, "home screen")

        run.step("a locked row is read with its lock and its count")
        orca.mark()
        ui.tab_to("进入片段阅读做题", "button")
        orca.wait_spoken(r"会员内容，1/1", "the lock and the count after the row")

        run.step("the brightness slider is read with the one figure it shows")
        orca.mark()
        ui.tab_to("明暗调节", backwards=True)
        # Qt 6.4 hands the percentage over as a number, from 6.8 on as its text.
        orca.wait_spoken(r"^明暗调节 [^\d]*100(%|\.|$)", "the slider with its percentage")
        orca.wait_quiet()
        run.check(figures_said(orca.since(), r"^明暗调节") == {"100"},
                  "the slider at 100%% is read with another figure: %r" % orca.since())
        reviewed = flat_review(run, orca, "slider")
        run.check(figures_said(reviewed, r"slider") == {"100"},
                  "Orca's flat review reads the slider at 100%% with another figure: %r" % reviewed)
        orca.mark()
        ui.key("Right")
        orca.wait_spoken(r"^105%?\.?$", "the new value")
        ui.key("Left")

        run.step("the settings card: its texts in, the screen under it out")
        ui.press("做题模式 · 5题")
        ui.find("刷题设置", "dialog")
        expect_texts(run, "settings card")
        run.check(not ui.find_all("退出登录", "button"), "the home screen is reachable under the settings card")
        run.check(ui.find_all("透明模式", "button"), "the header beside the card is not reachable")
        # Sets of ten, for the practice set's six questions. The card's
        # confirm button is below its lower edge: scroll down to it.
        ui.press("5 道", role=None)
        ui.press("10 道", role="menu item")
        ui.wait_gone("10 道", "menu item")
        ui.scroll(ui.find("设置每组的数量", "label"))
        ui.press("确定")
        ui.wait_gone("刷题设置", "dialog")
        ui.find("做题模式 · 10题", "button")

        run.step("the transparent look: the texts are there too")
        ui.press("透明模式")
        ui.find("退出透明", "button")
        expect_texts(run, "home")
        ui.press("做题模式 · 10题")
        ui.find("刷题设置", "dialog")
        expect_texts(run, "settings card")
        run.check(not ui.find_all("退出登录", "button"), "the home screen is reachable under the settings card")
        ui.key("Escape")
        ui.wait_gone("刷题设置", "dialog")
        ui.press("退出透明")
        ui.find("透明模式", "button")

        practise(run, orca)

        run.step("no control was read with a key name, and nothing broke in Orca")
        expect_no_key_names_spoken(run, orca)
        run.check(not orca_failed(orca), "Orca failed: %r" % orca_failed(orca))
    finally:
        if orca:
            orca.stop()


if __name__ == "__main__":
    ui.Run("the screen reader's road").main(screenreader)
