"""The main road by the keyboard alone: once the program is up, every step is a
key press (Tab, Shift+Tab, Return, Space, Escape, the arrows and the
answering keys): sign in, set the questions per set, practise a set, open the
answer card and hand in, read the report and the analysis, go home, open the
history's "试卷" tab and the past paper in it, and go back. On every screen the
focus starts on a control the user can see (the program's own account of it,
since a web page calls its document focused whatever has the focus), never in
a page drawn for the program's own sake, and its ring shows."""

import e2elib as ui
from e2elib import StepFailed
from road import BANK_101, MOBILE, expect_progress

HISTORY_LIST = "/userExam/getUserExamLogList"
PAPER_RECORD = "2024年国家公务员录用考试《行测》真题（地市级）"


def expect_focus_shown(run, where, control=True):
    """The keyboard focus is on something the user can see, outside the
    warm-up page; on a control with its ring unless `control` is False."""
    def settled():
        focus = run.keyboard_focus()
        if not focus.get("shown") or focus.get("warmup") or focus.get("kind") not in ("control", "item"):
            return None
        if control and (focus.get("kind") != "control" or not focus.get("ring")):
            return None
        return focus
    try:
        return ui.wait_for(settled, "the focus on a shown %s %s" % ("control" if control else "item", where))
    except StepFailed:
        raise StepFailed("%s: the focus is on %r" % (where, run.keyboard_focus()))


def press_key_on(run, name, role="button", contains=None, limit=60, key="Return"):
    ui.tab_to(name, role, contains, limit=limit)
    expect_focus_shown(run, "on %r" % (name if name is not None else contains))
    ui.key(key)


def expect_no_stop_in_web_content(run):
    """Tab goes round the question screen without a stop in its web content:
    the page is read through the question's heading, and a stop in it would
    be silent. No web page tells the accessibility tree it has the focus."""
    stops = []

    def round_trip(focus):
        stops.append(focus)
        return len(stops) > 1 and focus.get("role") == "heading"
    ui.tab_until(round_trip, "the question's heading again")
    silent = [ui.describe_probe(f) for f in stops if f.get("web")]
    run.check(not silent, "Tab stopped in web content: %r" % silent)
    # The engine of Qt 6.4 calls its document focused whatever has the focus:
    # what a page does cannot change that there.
    if ui.toolkit_version() < (6, 8):
        print("Qt %s: a web page's document says it has the focus whatever has it"
              % ".".join(map(str, ui.toolkit_version())), flush=True)
        return

    def pages():
        return [ui.describe(a) for a in ui.focused_all() if ui.role_name(a).startswith("document")]
    try:
        ui.wait_for(lambda: not pages(), "no web page to say it has the focus")
    except StepFailed:
        raise StepFailed("web pages say they have the focus beside %s: %r"
                         % (ui.describe_probe(run.keyboard_focus()), pages()))


def keys(run):
    fake = run.start_fake_service()
    run.start_program()

    run.step("sign in: the caret starts in the phone field")
    ui.find("登录 / 注册", "button", timeout=30)
    ui.wait_focus("手机号", "text")
    expect_focus_shown(run, "on the sign-in screen", control=False)
    ui.type_text(MOBILE)
    press_key_on(run, "获取验证码")
    ui.wait_focus("验证码", "text")
    ui.type_text("123456")
    # Return in a field signs nobody in; the button does.
    ui.key("Return")
    run.check(not ui.find_all("退出登录", "button"), "Return in the code field signed in")
    press_key_on(run, "登录 / 注册")
    ui.find("退出登录", "button", timeout=20)

    run.step("home: the focus starts on the exam-bank selector")
    ui.wait_focus(BANK_101, "menu button")
    expect_focus_shown(run, "on the home screen")

    run.step("set ten questions per set in the settings card")
    press_key_on(run, "做题模式 · 5题")
    ui.find("刷题设置", "dialog")
    press_key_on(run, "5 道", "menu button")
    ui.find("10 道", "menu item")
    for _ in range(2):
        ui.key("Down")
    ui.key("Return")
    ui.wait_gone("10 道", "menu item")
    # The menu gives the focus back to the chooser.
    ui.wait_focus("10 道", "menu button")
    expect_focus_shown(run, "back on the chooser")
    press_key_on(run, "确定")
    ui.wait_gone("刷题设置", "dialog")
    ui.find("做题模式 · 10题", "button")
    expect_focus_shown(run, "back on home after the card")

    run.step("start a set")
    press_key_on(run, "进入逻辑填空做题")
    ui.find("逻辑填空", "label", timeout=20)
    expect_progress(run, "1 / 2")
    # The focus rests on the question, so the answering keys answer.
    expect_focus_shown(run, "on the question screen", control=False)

    run.step("answer with the answering key")
    ui.key("z")
    expect_progress(run, "2 / 2")

    run.step("Tab goes round the question without a stop in its web content")
    expect_no_stop_in_web_content(run)

    run.step("open the answer card and hand in from it")
    press_key_on(run, "展开答题卡")
    ui.find("收起答题卡", "button")
    press_key_on(run, "交卷")
    ui.find("确认交卷", "dialog")
    ui.find("还有 1 道题未作答，确认提交吗？", "label")
    # Escape cancels, as "取消" does; Return confirms.
    ui.key("Escape")
    ui.wait_gone("确认交卷", "dialog")
    ui.wait_focus("交卷", "button")
    ui.key("Return")
    ui.find("确认交卷", "dialog")
    ui.key("Return")

    run.step("the report: the focus starts on its first control")
    ui.find("练习报告", "label", timeout=20)
    ui.find("答对 1", "label")
    expect_focus_shown(run, "on the report")

    run.step("the analysis of every question")
    press_key_on(run, "全部解析")
    ui.find("题目解析", "label", timeout=20)
    expect_focus_shown(run, "on the analysis")
    expect_progress(run, "1 / 2")
    ui.key("Right")
    expect_progress(run, "2 / 2")

    run.step("back to the report and home")
    press_key_on(run, "练习报告", limit=80, key="Return")
    ui.find("练习报告", "label")
    press_key_on(run, "返回首页")
    ui.find("退出登录", "button")
    expect_focus_shown(run, "on home again")

    run.step("the history's 试卷 tab")
    press_key_on(run, "练习历史")
    ui.find("练习历史 · " + BANK_101, "label", timeout=20)
    expect_focus_shown(run, "on the history")
    lists_before = int(fake.command("requests " + HISTORY_LIST))
    press_key_on(run, "试卷", "page tab")
    ui.wait_for(lambda: int(fake.command("requests " + HISTORY_LIST)) > lists_before, "the paper history to be asked for")
    ui.find(contains=PAPER_RECORD, role="button", timeout=20)

    run.step("open the past paper's record (unfinished: its questions) and go back")
    press_key_on(run, None, "button", contains=PAPER_RECORD)
    ui.find(PAPER_RECORD, "label", timeout=20)
    expect_focus_shown(run, "on the paper's questions", control=False)
    press_key_on(run, "返回")
    ui.find("练习历史 · " + BANK_101, "label", timeout=20)
    expect_focus_shown(run, "on the history again")


if __name__ == "__main__":
    ui.Run("keys").main(keys)
