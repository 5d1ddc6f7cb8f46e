#!/usr/bin/env python3
"""The main job's report page in a real browser: Debian's Chromium, headless, driven by
Selenium through chromedriver. Opened from the file system with nothing else running, every
image decodes, every link names a file that exists, the console shows no error, every button
of the list has its section with its result, the page notes no difference and no output
without a preview, and at the width of a phone nothing runs off the side. With a third argument, saves a screenshot of each width there.

Usage: check-report-page.py REPORT_HTML PRESSES_TSV [SCREENSHOT_DIR]
"""
import os
import sys
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

WIDTHS = {"desktop": (1280, 1024), "phone": (390, 844)}


def buttons(press_list):
    with open(press_list, encoding="utf-8") as rows:
        for row in rows:
            if row.strip() and not row.startswith("#"):
                yield row.split("\t")[0]


def browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--no-first-run", "--disable-extensions", "--disable-background-networking"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def local_file(url):
    parts = urllib.parse.urlsplit(url)
    return urllib.parse.unquote(parts.path) if parts.scheme == "file" else None


def check(driver, page, press_list):
    failures = []
    driver.get("file://" + urllib.parse.quote(os.path.abspath(page)))
    images = driver.find_elements(By.TAG_NAME, "img")
    if not images:
        failures.append("the page shows no image")
    for image in images:
        decoded = driver.execute_script("return arguments[0].complete && arguments[0].naturalWidth > 0", image)
        if not decoded:
            failures.append("image does not decode: %s" % image.get_attribute("src"))
    for link in driver.find_elements(By.TAG_NAME, "a"):
        href = link.get_attribute("href")
        path = local_file(href)
        if path is None:
            failures.append("link leaves the file system: %s" % href)
        elif not os.path.exists(path):
            failures.append("link to a missing file: %s" % path)
    for button in buttons(press_list):
        sections = driver.find_elements(By.ID, "b-" + button)
        if not sections:
            failures.append("no section for button %s" % button)
            continue
        results = sections[0].find_elements(By.CSS_SELECTOR, ".result")
        if not results or "(0x" not in results[0].text:
            failures.append("button %s shows no result" % button)
    for note in driver.find_elements(By.CSS_SELECTOR, ".differs"):
        failures.append("the page reports: %s" % note.text)
    for entry in driver.get_log("browser"):
        if entry["level"] in ("SEVERE", "ERROR"):
            failures.append("console: %s" % entry["message"])
    return failures


def main():
    page, press_list = sys.argv[1], sys.argv[2]
    shots = sys.argv[3] if len(sys.argv) > 3 else None
    driver = browser()
    failures = []
    try:
        for name, (width, height) in WIDTHS.items():
            driver.set_window_size(width, height)
            found = check(driver, page, press_list)
            failures += ["%s: %s" % (name, failure) for failure in found]
            inner, scroll = driver.execute_script(
                "return [window.innerWidth, document.documentElement.scrollWidth]")
            if scroll > inner:
                failures.append("%s: the page is %d px wide in a window of %d" % (name, scroll, inner))
            if shots:
                driver.save_screenshot(os.path.join(shots, "report-%s.png" % name))
    finally:
        driver.quit()
    for failure in failures:
        print("FAILED:", failure)
    print("report page %s: %d failure(s)" % (page, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
