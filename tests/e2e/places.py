"""Where the controls are, as the accessibility tree reports them, at the
panel's zoom: signed in, zoomed out to 50 % and in to 150 % by the zoom keys,
the header's controls and the home screen's practice rows lie inside the
panel at their unzoomed size times the zoom, and a click at the centre of a
row's reported place opens its set (a magnifier follows these places, and a
screen reader's pointer clicks there)."""

import e2elib as ui
from road import expect_progress, sign_in

# The header's controls and a practice row, by accessible name and role.
MEASURED = [("关闭窗口", "button"), ("最小化窗口", "button"), ("最大化窗口", "button"),
            ("明暗调节", (ui.Atspi.Role.SLIDER,)), ("查看明暗调节说明", "button"), ("透明模式", "button"),
            ("自动隐藏", "check"), ("退出登录", "button"), ("进入逻辑填空做题", "button")]
ROW = "进入逻辑填空做题"
ROW_SET = "逻辑填空"
# A reported edge may fall a pixel either way of the drawn one.
SLACK = 2


def panel():
    return ui.find("vuzo", "frame")


def practice_rows():
    return [acc for acc in ui.find_all(role="button", contains="进入") if ui.text_of(acc).endswith("做题")]


def measure():
    return {(name, str(role)): ui.stable_extents(ui.find(name, role)) for name, role in MEASURED}


def zoom(run, percent, keys, unzoomed_panel):
    """Zooms by the keys a user presses, and waits for the panel to take its size."""
    run.step("zoom to %d %% by the keys" % percent)
    for name in keys:
        ui.key(name, settle=0.05)
    wanted = unzoomed_panel[2] * percent / 100

    def resized():
        return abs(ui.extents(panel())[2] - wanted) <= SLACK
    ui.wait_for(resized, "the panel %d px wide at %d %% (it is %r)" % (wanted, percent, ui.extents(panel())))


def check_places(run, percent, unzoomed):
    run.step("the reported places at %d %%" % percent)
    px, py, pw, ph = ui.stable_extents(panel())
    scale = percent / 100
    wrong = []

    def inside(x, y, w, h):
        return px - SLACK <= x and py - SLACK <= y and x + w <= px + pw + SLACK and y + h <= py + ph + SLACK

    for name, role in MEASURED:
        x, y, w, h = ui.stable_extents(ui.find(name, role))
        _, _, w0, h0 = unzoomed[(name, str(role))]
        if not inside(x, y, w, h):
            wrong.append("%s @%d,%d %dx%d lies outside the panel @%d,%d %dx%d" % (name, x, y, w, h, px, py, pw, ph))
        if abs(w - w0 * scale) > SLACK or abs(h - h0 * scale) > SLACK:
            wrong.append("%s is reported %dx%d, drawn %.1fx%.1f (%dx%d unzoomed)"
                         % (name, w, h, w0 * scale, h0 * scale, w0, h0))
    # Every row, also those the list holds below the panel's edge, lies
    # across the panel as drawn.
    for row in practice_rows():
        x, _, w, _ = ui.extents(row)
        if x < px - SLACK or x + w > px + pw + SLACK:
            wrong.append("%s spans %d...%d, beyond the panel's %d...%d" % (ui.text_of(row), x, x + w, px, px + pw))
    run.check(not wrong, "at %d %%:\n    %s" % (percent, "\n    ".join(wrong)))


def open_row_by_its_centre(run, percent):
    run.step("a click at the centre of %s's place opens its set at %d %%" % (ROW, percent))
    ui.click(ui.find(ROW, "button"))
    ui.find(ROW_SET, "label", timeout=20)
    expect_progress(run, "1 / 2")
    run.step("back home")
    ui.press("返回")
    ui.find(ROW, "button", timeout=20)


def places(run):
    run.start_fake_service()
    run.start_program()
    ui.find("登录 / 注册", "button", timeout=30)
    sign_in(run)

    run.step("the places at 100 %")
    ui.find(ROW, "button")
    unzoomed_panel = ui.stable_extents(panel())
    unzoomed = measure()
    check_places(run, 100, unzoomed)

    zoom(run, 50, ["ctrl+minus"] * 10, unzoomed_panel)
    check_places(run, 50, unzoomed)
    open_row_by_its_centre(run, 50)

    zoom(run, 150, ["ctrl+0"] + ["ctrl+equal"] * 10, unzoomed_panel)
    check_places(run, 150, unzoomed)
    open_row_by_its_centre(run, 150)


if __name__ == "__main__":
    ui.Run("places").main(places)
