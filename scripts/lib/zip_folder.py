#!/usr/bin/env python3
"""Zips a folder as a Windows user's archiver would: deflated entries, folders
as entries, and non-ASCII names flagged as UTF-8. (Info-ZIP's zip on Linux
stores UTF-8 name bytes without that flag, so every reader on Windows takes
them for OEM text and garbles them.)

    zip_folder.py FOLDER ARCHIVE.zip
"""
import os
import sys
import zipfile


def main(folder: str, archive: str) -> None:
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as out:
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            relative = os.path.relpath(root, folder)
            if relative != ".":
                out.write(root, relative.replace(os.sep, "/") + "/")
            for name in sorted(files):
                path = os.path.join(root, name)
                out.write(path, os.path.relpath(path, folder).replace(os.sep, "/"))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
