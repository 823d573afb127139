#!/usr/bin/env python3
"""Writes a site of PAGES list pages joined by "下一页" links, two people a page (the pages the
collecting probe serves the window), and a settings folder whose saved collection walks them
from file:// at DELAY milliseconds, into FOLDER:

    python3 bench/collect_pages.py FOLDER [PAGES=300] [DELAY=10]
    build/bin/vintrel --collect --settings FOLDER        # FOLDER/out.csv: two lines a page
"""
import os
import sys


def person(n):
    sex = "男" if n % 2 else "女"
    return (f"<div>姓名：人员{n}</div><div>性别：{sex}</div><div>学历：本科</div>"
            f"<div>简要工作经历：{1990 + n % 30}年起在第{n}号工厂担任技术员，负责设备维护与质量检验工作</div>\n")


def list_page(page, last):
    html = f'<!DOCTYPE html><html><head><meta charset="utf-8"><title>第{page}页</title></head><body>\n'
    html += person(page * 2 - 1) + person(page * 2)
    if page < last:
        html += f'<a href="page_{page + 1}.htm">下一页</a>\n'
    return html + "</body></html>\n"


def main():
    folder = os.path.abspath(sys.argv[1])
    pages = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    delay = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    site = os.path.join(folder, "site")
    os.makedirs(site, exist_ok=True)
    for page in range(1, pages + 1):
        with open(os.path.join(site, f"page_{page}.htm"), "w", encoding="utf-8") as f:
            f.write(list_page(page, pages))
    start = "file://" + os.path.join(site, "page_1.htm")
    out = os.path.join(folder, "out.csv")
    fields = ["姓名：", "性别：", "学历：", "简要工作经历：", "1个↙"]
    line = ",".join([start, "0", "True", "下一页", "False", "1", "100", "0", str(delay), out])
    text = "\r\n".join([line] + fields) + "\r\n\r\n"
    with open(os.path.join(folder, "history.ini"), "wb") as f:
        f.write(text.encode("gb18030"))


if __name__ == "__main__":
    main()
