"""What a screen reader's review reads after each move through a past paper
of section pages, plain questions and questions on a material. The reader
is a client that joined the accessibility bus as the program started, before
any screen it reads, and keeps what it heard, as a screen reader does (listener.py): a page shown
after it was laid out ahead, a section page, a new material must reach it,
and what the screen no longer shows must leave it."""

import json
import os
import re
import select
import subprocess
import sys

import e2elib as ui
from road import sign_in

PAPER = "2024年国家公务员录用考试《行测》真题（副省级）"
# The paper's pages in turn: a section page (title, description) or a
# question (its stem, and the material it stands on).
SECTIONS = [("第一部分 常识与数量", "请作答。"), ("第二部分 资料分析与逻辑", "根据材料作答。")]
STEMS = ["填入横线部分最恰当的一项是", "某单位组织员工植树", "2023年该市乡村消费品零售额占",
         "2022年该市餐饮收入约为多少亿元", "所有的优秀教师都热爱学生"]
MATERIAL = "2023年，某市实现社会消费品零售总额4850亿元"


class Listener:
    """The listening client (listener.py) as a child process."""

    def __init__(self, run):
        self.output = open(os.path.join(run.args.output, "listener.err"), "w")
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "listener.py")],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.output, text=True, bufsize=1)
        if self._line(30) != "ready":
            raise ui.StepFailed("the listening client did not start (listener.err)")

    def _line(self, timeout):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        if not ready:
            raise ui.StepFailed("the listening client did not answer within %d s" % timeout)
        return self.process.stdout.readline().strip()

    def review(self):
        """[role, name, text] of each object a review passes, in order."""
        self.process.stdin.write("review %s\n" % ui.APP_NAME)
        self.process.stdin.flush()
        return json.loads(self._line(60)) or []

    def stop(self):
        ui.end_process(self.process, 5)
        self.output.close()


def words(read):
    return "\n".join(name + "\n" + text for _, name, text in read)


def expect_review(run, listener, where, present, absent, roles=()):
    """The review reads every word of `present` and object of `roles` ([role,
    name]), and none of `absent`. The client changes what it holds only as it
    hears the program, so a wrong review stays wrong: waited for, then failed."""
    run.step("a review of %s" % where)
    last = []

    def right():
        read = listener.review()
        last[:] = read
        said = words(read)
        return (all(w in said for w in present) and not any(w in said for w in absent)
                and all(any(r == role and n == name for r, n, _ in read) for role, name in roles))
    try:
        ui.wait_for(right, "the review of %s to read %r and %r, and not %r" % (where, present, roles, absent))
    except ui.StepFailed:
        run.check(False, "the review of %s read, in turn: %r" % (where, last))


def review(run):
    listener = None
    try:
        run.step("a client listens from before any screen it reads")
        run.start_fake_service()
        run.start_program()
        listener = Listener(run)
        ui.find("登录 / 注册", "button", timeout=30)
        sign_in(run)

        run.step("the past paper opens on its first section page")
        ui.press("历年真题")
        ui.press(PAPER, role="menu item")
        ui.wait_focus(SECTIONS[0][0], "heading")
        others = lambda *shown: [s for i, s in enumerate(STEMS) if i not in shown]
        expect_review(run, listener, "the first section page", list(SECTIONS[0]), STEMS + [SECTIONS[1][0], MATERIAL])

        # Each move: the keys, the page it shows (a question's number, or a
        # section page's title), what a review must read there and not.
        options = [("radio button", "A"), ("radio button", "B")]
        into_part = lambda: (ui.tab_to("进入本题型", "button"), ui.key("Return"))
        moves = [
            ("into the part: the first question", into_part, "第1题",
             [STEMS[0]], others(0) + [SECTIONS[0][1], MATERIAL], options),
            ("a move to a plain question laid out ahead", lambda: ui.key("Right"), "第2题",
             [STEMS[1]], others(1) + [MATERIAL], options),
            ("a move to the next part's section page", lambda: ui.key("Right"), SECTIONS[1][0],
             list(SECTIONS[1]), STEMS + [MATERIAL], []),
            ("into the part: a question on a new material", into_part, "第3题",
             [STEMS[2], MATERIAL], others(2), options),
            ("a move to the material's next question", lambda: ui.key("Right"), "第4题",
             [STEMS[3], MATERIAL], others(3), options),
            ("a move off the material", lambda: ui.key("Right"), "第5题",
             [STEMS[4]], others(4) + [MATERIAL], options),
            ("back, onto the material again", lambda: ui.key("Left"), "第4题",
             [STEMS[3], MATERIAL], others(3), options),
        ]
        for where, move, page, present, absent, roles in moves:
            run.step(where)
            move()
            ui.wait_focus(contains=page, role="heading")
            expect_review(run, listener, "the page after " + where, present, absent, roles)
    finally:
        if listener:
            listener.stop()


if __name__ == "__main__":
    ui.Run("a screen reader's review after each move").main(review)
