"""A walk of every screen and card, in the normal and the transparent look, as
a screen-reader user would take it: every control the accessibility tree
shows there is checked (a button, link, tab, check box, radio button or menu
item has a name and a press action) and pressed once through that press
action, and the press must do something the user can tell: another screen, a
changed state or text, a card or menu opening, or a request to the service.
The controls are found in the tree, so a control added later is walked too.
A control known to do nothing in the state the walk meets it in is named
below with why.

To keep the walk within a few minutes: of a run of controls of one kind
(numbered circles, list rows, answer keys, practice rows, past papers) one is
pressed and the rest are only checked; and in the transparent look, which
draws its own cards and dropdowns but changes no screen's controls, a control
of a screen is pressed again only if it is new there or opened a card or a
menu in the normal look, while every control of a card or a dropdown is
pressed again. Every control is checked in both looks."""

import os
import stat
import sys
import time

import e2elib as ui
from e2elib import Atspi, StepFailed
from road import BANK_101, BANK_102, enter_number_and_code

BANKS = (BANK_101, BANK_102, "初级会计职称·经济法基础", "事业单位职业能力倾向测验（停用）")

# Roles a user presses.
PRESSABLE = (
    Atspi.Role.PUSH_BUTTON, Atspi.Role.PUSH_BUTTON_MENU, Atspi.Role.TOGGLE_BUTTON, Atspi.Role.CHECK_BOX,
    Atspi.Role.RADIO_BUTTON, Atspi.Role.LINK, Atspi.Role.PAGE_TAB, Atspi.Role.MENU_ITEM,
    Atspi.Role.CHECK_MENU_ITEM, Atspi.Role.RADIO_MENU_ITEM,
)
CHOICES = (Atspi.Role.RADIO_BUTTON, Atspi.Role.PAGE_TAB, Atspi.Role.CHECK_MENU_ITEM, Atspi.Role.RADIO_MENU_ITEM)

# The header's controls, walked once per look (on home), not on every screen.
HEADER = ("关闭窗口", "最小化窗口", "最大化窗口", "还原窗口", "查看明暗调节说明", "透明模式", "退出透明",
          "设置透明模式文字颜色", "自动隐藏")

# Controls known to do nothing the user can tell in the state the walk meets
# them in, and why.
KNOWN_QUIET = {
    "最小化窗口": "no window manager runs in the test session, so nothing takes the window in",
    "关闭窗口": "no status area runs in the test session, so the panel minimises instead of hiding, "
                "and no window manager takes it in",
    "恢复默认": "what it restores (the answer keys, the hot key, the ink) is already the default",
}

# Controls that switch something and take another name for the way back.
PAIRS = {"透明模式": "退出透明", "最大化窗口": "还原窗口", "展开答题卡": "收起答题卡"}
PAIRS.update({back: there for there, back in list(PAIRS.items())})


def switches_back(role, name, description):
    """Pressed twice: the walk puts back what they switch (the look, the
    auto-hide, the agreement tick, the window's size, the answer card, a card
    of the menu tree), so the screens after them are walked as a user finds
    them."""
    return (role in (Atspi.Role.CHECK_BOX, Atspi.Role.TOGGLE_BUTTON) and name != "快捷键无鼠标操作") \
        or name in PAIRS or name == "自动隐藏" or description in ("收起目录", "展开目录")


def kind_of(role, name):
    """Several of a kind: one is pressed, the rest checked only."""
    if name.isdigit():
        return "number"
    if " 共 " in name or "未完成" in name:
        return "history row"
    if name.startswith("进入") and name.endswith("做题"):
        return "practice row"
    if len(name) >= 3 and name[0] in "ABCD确" and name[1:3].strip() and " " in name[:3]:
        return "answer key"
    return None


class Walk:
    def __init__(self, run):
        self.run = run
        self.fake = None
        self.failures = []
        self.pressed = 0
        self.notes = []
        self.transparent = False
        # (scene, name) of every control checked.
        self.checked = set()
        # Screen controls pressed in the normal look: whether each opened a
        # card or a menu.
        self.opened = {}
        self.browser_log = os.path.join(run.args.output, "browser.log")

    # ---- what the user can tell ---------------------------------------------

    def tree(self):
        """One walk of the shown tree: every node as (accessible, role, name)."""
        nodes = []
        for acc in ui.walk():
            try:
                nodes.append((acc, acc.get_role(), ui.text_of(acc)))
            except Exception:
                continue
        return nodes

    def snapshot(self):
        nodes = []
        frames = []
        for acc, role, name in self.tree():
            try:
                if role == Atspi.Role.APPLICATION:
                    continue
                if role in (Atspi.Role.FRAME, Atspi.Role.DIALOG):
                    frames.append(ui.extents(acc))
                states = acc.get_state_set()
                flags = tuple(states.contains(s) for s in (Atspi.StateType.CHECKED, Atspi.StateType.SELECTED,
                                                             Atspi.StateType.ENABLED, Atspi.StateType.EXPANDED))
                nodes.append((int(role), name, flags))
            except Exception:
                continue
        opened = 0
        if os.path.exists(self.browser_log):
            with open(self.browser_log) as log:
                opened = len(log.read().splitlines())
        return (tuple(sorted(nodes)), tuple(frames), int(self.fake.command("requests")), opened)

    def changed(self, before, timeout=1.3):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.snapshot() != before:
                return True
            time.sleep(0.1)
        return False

    def has(self, nodes, name=None, role=None, contains=None):
        roles = ui._roles_of(role) if role else None
        return any((roles is None or r in roles) and (name is None or n == name) and (contains is None or contains in n)
                   for _, r, n in nodes)

    # ---- the controls --------------------------------------------------------

    @staticmethod
    def press_index(acc):
        """The index of the control's press (or toggle) action; -1 without one."""
        try:
            count = Atspi.Action.get_n_actions(acc)
        except Exception:
            return -1
        for i in range(count):
            if Atspi.Action.get_action_name(acc, i).lower() in ("press", "toggle", "click", "activate"):
                return i
        return -1

    def do_press(self, acc):
        Atspi.Action.do_action(acc, self.press_index(acc))

    def controls(self):
        """The pressable controls shown wholly inside the window, within the
        menu or the card that is open if one is; and whether one is."""
        frames, menus, dialogs, pressable = [], [], [], []
        for acc, role, name in self.tree():
            try:
                if role in (Atspi.Role.FRAME, Atspi.Role.DIALOG):
                    frames.append(ui.extents(acc))
                if role in (Atspi.Role.POPUP_MENU, Atspi.Role.MENU):
                    menus.append(acc)
                elif role == Atspi.Role.DIALOG and name:
                    dialogs.append(acc)
                elif role in PRESSABLE:
                    pressable.append(acc)
            except Exception:
                continue

        def inside(acc, root):
            try:
                x, y, w, h = ui.extents(acc)
            except Exception:
                return False
            if not any(fx <= x and fy <= y and x + w <= fx + fw and y + h <= fy + fh for fx, fy, fw, fh in frames):
                return False
            return root is None or self.within(acc, root)

        root = menus[-1] if menus else dialogs[-1] if dialogs else None
        return [acc for acc in pressable if inside(acc, root)], root is not None

    def check_node(self, acc, where):
        """Every pressable node has a name and a press action."""
        name = ui.text_of(acc)
        self.checked.add((where, name))
        if not name.strip():
            self.failures.append("%s: a %s without a name" % (where, ui.role_name(acc)))
        if self.press_index(acc) < 0:
            self.failures.append("%s: %s %r has no press action" % (where, ui.role_name(acc), name))

    def cards_settled(self):
        """Whether no card is on its way in or out. A card that goes fades
        for a moment: its controls are disabled at once, then leave the tree
        one by one, while the card itself is still shown; a tree read then
        holds the card with some of its controls or none. A card that stays
        has a control that takes a press."""
        nodes = self.tree()
        for card, role, name in nodes:
            if role != Atspi.Role.DIALOG or not name:
                continue
            if not any(r in PRESSABLE and ui._enabled(acc) and self.within(acc, card) for acc, r, _ in nodes):
                return False
        return True

    @staticmethod
    def within(acc, root):
        """Whether acc lies in root's subtree."""
        parent = acc
        while parent is not None:
            if parent == root:
                return True
            try:
                parent = parent.get_parent()
            except Exception:
                return False
        return False

    def settle(self):
        """Waits until no card is on its way in or out, so that a scene is
        neither entered through a card that is going (taken for one still
        open) nor read while its card goes."""
        ui.wait_for(self.cards_settled, "the cards to open or close")

    def card_or_menu_open(self):
        return any((role == Atspi.Role.DIALOG and name) or role in (Atspi.Role.POPUP_MENU, Atspi.Role.MENU)
                   for _, role, name in self.tree())

    def press(self, acc, where):
        """Presses the control through the tree and checks that something
        the user can tell happens. True when it opened a card or a menu."""
        name = ui.text_of(acc)
        role = acc.get_role()
        try:
            description = acc.get_description() or ""
        except Exception:
            description = ""
        states = ui._states(acc)
        enabled = states is not None and (states.contains(Atspi.StateType.ENABLED)
                                          or states.contains(Atspi.StateType.SENSITIVE))
        chosen = states is not None and (states.contains(Atspi.StateType.CHECKED)
                                         or states.contains(Atspi.StateType.SELECTED))
        was_open = self.card_or_menu_open()
        before = self.snapshot()
        self.do_press(acc)
        self.pressed += 1
        if not enabled:
            # Disabled in this state: the tree says so, and its press does nothing.
            if self.changed(before, timeout=0.6):
                self.failures.append("%s: disabled %r did something when pressed" % (where, name))
            self.notes.append("%s: %r, disabled here" % (where, name))
            return False
        if self.changed(before):
            if switches_back(role, name, description):
                self.switch_back(role, name, where)
            return not was_open and self.card_or_menu_open()
        if role in CHOICES and chosen:
            self.notes.append("%s: %r, already the chosen one" % (where, name))
        elif name in KNOWN_QUIET:
            self.notes.append("%s: %r, %s" % (where, name, KNOWN_QUIET[name]))
        else:
            self.failures.append("%s: pressing %s %r did nothing" % (where, ui.role_name(acc), name))
        return False

    def switch_back(self, role, name, where):
        again = self.snapshot()
        self.show_window()
        back = [acc for acc, r, n in self.tree() if r == role and n == PAIRS.get(name, name)]
        if back:
            self.do_press(back[0])
        if not back or not self.changed(again):
            self.failures.append("%s: pressing %r again did not switch it back" % (where, name))

    def walk_scene(self, where, enter, reset=lambda: None, kind=kind_of):
        """Enters the scene, then checks every control there and presses
        each (one of a kind), entering again after each press."""
        scene = where
        where = "%s, %s look" % (where, "transparent" if self.transparent else "normal")
        self.run.step("walk: " + where)

        def enter_settled():
            self.settle()
            enter()
            self.settle()
        enter_settled()
        done = set()
        kinds = set()
        retries = 0
        while True:
            try:
                todo, in_card = self.next_control(scene, where, done, kinds, kind)
            except Exception as error:
                # A control of the scene went away while it was looked at (a
                # card on its way out still had it): look again.
                if "No such object" not in str(error) or retries >= 5:
                    raise
                retries += 1
                continue
            if todo is None:
                # Nothing left open for the next scene: menus, cards, the bank.
                self.home()
                self.restore_bank()
                return
            acc, key = todo
            started = time.monotonic()
            try:
                opened = self.press(acc, where)
                if not self.transparent and not in_card:
                    self.opened[(scene, key)] = opened
            except Exception as error:
                # The control went away under the walk (the screen moved on):
                # look again.
                if "No such object" not in str(error) or retries >= 5:
                    raise
                retries += 1
                done.discard(key)
            pressed_at = time.monotonic()
            self.close_other_windows()
            reset()
            enter_settled()
            print("    %s %r: %.1f s, back in %.1f s" % (ui.ROLE_NAMES.get(key[0], key[0]), key[1],
                                                      pressed_at - started, time.monotonic() - pressed_at), flush=True)

    def next_control(self, scene, where, done, kinds, kind):
        """Checks the scene's controls not seen yet, up to the next one to
        press: ((control, key) or None, whether a card is open). A control
        counts as seen once it has been checked whole."""
        shown, in_card = self.controls()
        # Of several of a kind the last is pressed (the first number is
        # the current question's, which a press would leave as it is).
        last_of_kind = {}
        for acc in shown:
            sort = kind(acc.get_role(), ui.text_of(acc))
            if sort:
                last_of_kind[sort] = acc
        for acc in shown:
            name = ui.text_of(acc)
            role = acc.get_role()
            key = (int(role), name)
            if key in done:
                continue
            self.check_node(acc, where)
            done.add(key)
            if scene != "home" and name in HEADER:
                continue
            screen_key = (scene, key)
            if self.transparent and not in_card and self.opened.get(screen_key) is False:
                continue
            sort = kind(role, name)
            if sort and (sort in kinds or last_of_kind.get(sort) is not acc):
                continue
            if sort:
                kinds.add(sort)
            return (acc, key), in_card
        return None, in_card

    # ---- getting about ---------------------------------------------------------

    def close_other_windows(self):
        """Closes a window of the program other than the panel (the export's
        file dialog) as the user would, with Escape."""
        for _ in range(3):
            app = ui.application()
            try:
                if app is None or app.get_child_count() <= 1:
                    return
            except Exception:
                return
            ui.key("Escape", settle=0.5)

    def show_window(self):
        if not ui.find_all(role="frame"):
            # Hidden to the status item: the hot key brings it back.
            ui.key("alt+z", settle=0.5)
            ui.find(role="frame", timeout=10)

    def home(self):
        """Back to home from wherever the last press left the program: cards,
        menus and captures closed with Escape, then back buttons."""
        self.show_window()
        escapes = 0
        for _ in range(10):
            nodes = self.tree()
            open_card = [acc for acc, r, n in nodes if r == Atspi.Role.DIALOG and n]
            if self.has(nodes, role=(Atspi.Role.POPUP_MENU, Atspi.Role.MENU)) or open_card:
                if escapes < 2:
                    escapes += 1
                    ui.key("Escape", settle=0.4)
                    continue
                # Escape did not close it: its own way out.
                closers = [acc for acc, r, n in nodes if n in ("取消", "关闭", "知道了", "完成") and r in PRESSABLE]
                if closers:
                    self.do_press(closers[-1])
                    # The card's fade; the next round of the loop reads where it is.
                    time.sleep(0.4)
                    continue
            escapes = 0
            if self.has(nodes, "退出登录", "button") and self.has(nodes, "练习历史", "button"):
                return
            if self.has(nodes, "登录 / 注册", "button"):
                enter_number_and_code()
                continue
            for back in ("返回首页", "返回", "练习报告", "练习历史", "我的收藏", "首页", "完成并返回首页", "立即返回"):
                buttons = [acc for acc, r, n in nodes if r == Atspi.Role.PUSH_BUTTON and n == back
                           and ui._inside_window(acc)]
                if buttons:
                    self.do_press(buttons[0])
                    break
            # The pause between rounds of a loop that ends on the home screen
            # (with the deadline of the wait below it).
            time.sleep(0.25)
        ui.wait_for(lambda: ui.find_all("练习历史", "button") and ui.find_all("退出登录", "button"), "the home screen")

    def settle_captures(self):
        """Ends a key capture the last press started (Escape ends it)."""
        nodes = self.tree()
        if self.has(nodes, contains="请按键") or self.has(nodes, "请按组合键…"):
            ui.key("Escape", settle=0.4)

    def practice_mode(self):
        """Back to practice mode if the settings card's "确定" took another."""
        if ui.find_all(contains="做题模式 · ", role="button"):
            return
        self.tap(None, contains="模式 · ")
        ui.find("刷题设置", "dialog")
        self.tap("做题模式", "radio")
        self.tap("确定")
        ui.find(contains="做题模式 · ", role="button")

    def tap(self, name=None, role="button", contains=None, timeout=ui.STEP_TIMEOUT):
        """Presses a control through the tree, as a screen reader does, once
        it is shown and enabled: the way about between the walk's scenes."""
        def found():
            for acc in ui.find_all(name, role, contains):
                states = ui._states(acc)
                if states is not None and states.contains(Atspi.StateType.ENABLED) and ui._inside_window(acc):
                    return acc
            return None
        self.do_press(ui.wait_for(found, "enabled %s %r" % (role, name if name is not None else contains), timeout))

    def on_questions(self):
        nodes = self.tree()
        return self.has(nodes, "逻辑填空", "label") and self.has(nodes, contains="答题卡", role="button") \
            and not self.has(nodes, "题目解析", "label")

    def question(self):
        if not self.on_questions():
            self.home()
            self.tap("进入逻辑填空做题")
            ui.find("逻辑填空", "label", timeout=20)
            ui.wait_for(self.on_questions, "the question screen")

    def open_answer_card(self):
        if ui.find_all("展开答题卡", "button"):
            self.tap("展开答题卡")
        ui.find("收起答题卡", "button")

    def hand_in_card(self):
        if not ui.find_all("确认交卷", "dialog"):
            self.question()
            self.open_answer_card()
            self.tap("交卷")
            ui.find("确认交卷", "dialog")

    def report(self):
        if not ui.find_all("全部解析", "button"):
            self.hand_in_card()
            self.tap("确认交卷")
            ui.find("全部解析", "button", timeout=20)

    def analysis(self):
        if not ui.find_all("题目解析", "label"):
            self.report()
            self.tap("全部解析")
            ui.find("题目解析", "label", timeout=20)

    def screen(self, opener, title):
        def enter():
            if not ui.find_all(title, "label"):
                self.home()
                self.tap(opener)
                ui.find(title, "label", timeout=20)
        return enter

    def opened_from(self, opener):
        """A pull-down menu (or, in the transparent look, a dropdown) open
        from its button on home."""
        def enter():
            nodes = self.tree()
            if self.has(nodes, role=(Atspi.Role.POPUP_MENU, Atspi.Role.MENU)) or \
                    (self.transparent and self.has(nodes, role="menu item")):
                return
            self.home()
            self.tap(opener, role="menu button")
            ui.wait_for(lambda: ui.find_all(role="menu item"), "the items of %r" % opener)
        return enter

    def restore_bank(self):
        """Back to the first exam bank if a press chose another."""
        if ui.find_all(BANK_101, "menu button") or ui.find_all("登录 / 注册", "button"):
            return
        self.home()
        selector = next(acc for acc, role, name in self.tree() if name in BANKS and role in ui._roles_of("menu button"))
        self.do_press(selector)
        self.tap(BANK_101, role="menu item")
        ui.find(BANK_101, "menu button", timeout=20)

    def card(self, opener, title, contains=None):
        def enter():
            if not ui.find_all(title, "dialog"):
                self.home()
                self.tap(opener, contains=contains)
                ui.find(title, "dialog")
        return enter

    # ---- the walk --------------------------------------------------------------

    def look(self, transparent, part):
        """Walks the part's scenes in one look."""
        self.transparent = transparent
        self.home()
        wanted = "退出透明" if transparent else "透明模式"
        if not ui.find_all(wanted, "button"):
            self.tap(PAIRS[wanted])
            ui.find(wanted, "button")
        if part == "home":
            self.walk_scene("home", self.home, self.restore_bank)
            self.walk_scene("exam banks", self.opened_from(BANK_101), self.restore_bank, kind=lambda role, name: None)
            self.walk_scene("past papers", self.opened_from("历年真题"), kind=lambda role, name: "paper")
            self.walk_scene("settings card", self.card(None, "刷题设置", contains="模式 · "), self.settle_captures)
            self.practice_mode()
            self.walk_scene("brightness help", self.card("查看明暗调节说明", "明暗调节"))
            if transparent:
                self.walk_scene("ink card", self.card("设置透明模式文字颜色", "透明模式文字颜色"))
                self.card("设置透明模式文字颜色", "透明模式文字颜色")()
                if not ui.find_all("十六进制色值", "text"):
                    self.failures.append("ink card: no text field named 十六进制色值")
                self.home()
            self.walk_scene("sign-out card", self.card("退出登录", "确认退出登录"))
        else:
            self.walk_scene("question screen", self.question)
            self.walk_scene("hand-in card", self.hand_in_card)
            self.walk_scene("report", self.report)
            self.walk_scene("analysis", self.analysis)
            self.walk_scene("history", self.screen("练习历史", "练习历史 · " + BANK_101))
            self.walk_scene("collections", self.screen("我的收藏", "我的收藏 · " + BANK_101))


# The walk comes in two parts, each a run of the program of its own, so that
# they go side by side: the sign-in screen, home with its menus and cards
# (the practice settings among them); and a set, its report and the records.
# The header's controls are pressed in the first.
PARTS = ("home", "practice")

# Controls that were out of the tree or unnamed once, each found by name, by
# the part that walks them.
FOUND_BY_NAME = {
    "home": (
        ("sign-out card, transparent look", "取消"),
        ("sign-out card, transparent look", "退出登录"),
        ("settings card, normal look", "5 道"),
        ("settings card, normal look", "恢复默认"),
        ("settings card, normal look", "快捷键无鼠标操作"),
        ("settings card, normal look", "Alt + Z"),
    ),
    "practice": (
        ("report, normal look", "1"),
    ),
}


def make_browser(path, log):
    """A stand-in default browser: it notes the address it is asked to open."""
    with open(path, "w") as script:
        script.write("#!/bin/sh\necho \"$@\" >> '%s'\n" % log)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def walk(run, part):
    walker = Walk(run)
    walker.fake = run.start_fake_service()
    browser = os.path.join(run.args.output, "browser")
    make_browser(browser, walker.browser_log)
    run.start_program({"BROWSER": browser})
    ui.find("登录 / 注册", "button", timeout=30)

    if part == "home":
        # Its end goes home, signing in.
        walker.walk_scene("sign-in screen", lambda: None)
    walker.look(False, part)
    walker.look(True, part)

    for scene, name in FOUND_BY_NAME[part]:
        if (scene, name) not in walker.checked:
            walker.failures.append("%s: no control named %r" % (scene, name))
    print("pressed %d controls; by design:\n  %s" % (walker.pressed, "\n  ".join(walker.notes)), flush=True)
    if walker.failures:
        raise StepFailed("the walk found %d faults:\n  %s" % (len(walker.failures), "\n  ".join(walker.failures)))


def take_part():
    """The walk's own option, taken off the harness's: --part home|practice."""
    at = sys.argv.index("--part") if "--part" in sys.argv else -1
    if at < 0 or at + 1 >= len(sys.argv) or sys.argv[at + 1] not in PARTS:
        sys.exit("walk.py: --part %s is needed" % "|".join(PARTS))
    part = sys.argv[at + 1]
    del sys.argv[at:at + 2]
    return part


if __name__ == "__main__":
    chosen = take_part()
    ui.Run("walk of the %s part" % chosen).main(lambda run: walk(run, chosen))
