#!/bin/sh
# `file` for CPack's dependency scan, which runs it in the C locale: --raw
# keeps a name such as 工具.exe as it is, where the C locale would print octal
# escapes that name no file.
exec file --raw "$@"
