#!/usr/bin/env python3
"""Writes one page that grows in place, RECORDS people at each click on its "加载更多" link, for
ROUNDS rounds, and a settings folder whose saved collection takes it from file:// with the
keyword "加载更多" and the last-page box at ROUNDS, into FOLDER; then, with --run PROGRAM, runs
`PROGRAM --collect --settings FOLDER` and prints what the run cost:

    python3 bench/grow_page.py FOLDER [ROUNDS=1000] [RECORDS=20] [--run build/bin/vintrel]

Printed: the rounds a second over the whole run and over each tenth of it (the "第N页" lines of
standard error, timed as they come), and the peak of the summed resident memory of the program
and its browser processes, sampled every 0.2 s.
"""
import os
import subprocess
import sys
import threading
import time


def page(rounds, records):
    return f"""<!DOCTYPE html><html><head><meta charset="utf-8"><title>人员名单</title></head><body>
<div id="list"></div><div id="more"><a href="javascript:loadMore()">加载更多</a></div>
<script>
var shown = 0, batch = 0;
function person(n) {{
    return "<div>姓名：人员" + n + "</div><div>性别：" + (n % 2 ? "男" : "女") + "</div><div>学历：本科</div>"
        + "<div>简要工作经历：" + (1990 + n % 30) + "年起在第" + n + "号工厂担任技术员，负责设备维护与质量检验工作</div>";
}}
function show() {{
    batch += 1;
    var html = "";
    for (var i = 0; i < {records}; ++i)
        html += person(++shown);
    document.getElementById("list").insertAdjacentHTML("beforeend", html);
    if (batch >= {rounds})
        document.getElementById("more").innerHTML = "没有了";
}}
function loadMore() {{ setTimeout(show, 0); }}
show();
</script></body></html>
"""


def tree_rss_kib(root):
    """The summed resident size of root and every process below it, in KiB."""
    children = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
            children.setdefault(parent, []).append(int(pid))
        except (OSError, IndexError, ValueError):
            pass
    total, stack = 0, [root]
    while stack:
        pid = stack.pop()
        try:
            with open(f"/proc/{pid}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
        stack.extend(children.get(pid, []))
    return total


def run(program, folder, rounds):
    started = time.monotonic()
    process = subprocess.Popen([program, "--collect", "--settings", folder], stderr=subprocess.PIPE)
    peak = [0]

    def sample():
        while process.poll() is None:
            peak[0] = max(peak[0], tree_rss_kib(process.pid))
            time.sleep(0.2)

    sampler = threading.Thread(target=sample)
    sampler.start()
    times = []
    for line in process.stderr:
        if line.decode("utf-8", "replace").startswith("第"):
            times.append(time.monotonic() - started)
    process.wait()
    sampler.join()
    total = time.monotonic() - started
    print(f"exit {process.returncode}, {len(times)} rounds in {total:.1f} s: {len(times) / total:.1f} rounds/s, "
          f"peak memory {peak[0] / 1024:.0f} MiB")
    tenth = max(1, len(times) // 10)
    for start in range(0, len(times) - tenth + 1, tenth):
        span = times[start + tenth - 1] - (times[start - 1] if start else 0)
        print(f"  rounds {start + 1}-{start + tenth}: {tenth / span:.1f} rounds/s, {1000 * span / tenth:.0f} ms a round")


def main():
    arguments = [a for a in sys.argv[1:]]
    program = None
    if "--run" in arguments:
        at = arguments.index("--run")
        program = arguments[at + 1]
        del arguments[at:at + 2]
    folder = os.path.abspath(arguments[0])
    rounds = int(arguments[1]) if len(arguments) > 1 else 1000
    records = int(arguments[2]) if len(arguments) > 2 else 20
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "grow.htm"), "w", encoding="utf-8") as f:
        f.write(page(rounds, records))
    out = os.path.join(folder, "out.csv")
    if os.path.exists(out):
        os.remove(out)
    fields = ["姓名：", "性别：", "学历：", "简要工作经历：", "1个↙"]
    start = "file://" + os.path.join(folder, "grow.htm")
    line = ",".join([start, "0", "True", "加载更多", "False", "1", str(rounds), "0", "10", out])
    with open(os.path.join(folder, "history.ini"), "wb") as f:
        f.write(("\r\n".join([line] + fields) + "\r\n\r\n").encode("gb18030"))
    if program:
        run(program, folder, rounds)


if __name__ == "__main__":
    main()
