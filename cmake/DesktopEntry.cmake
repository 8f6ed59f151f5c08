# Files of the Linux installation written at configure time: quoting an argument of a desktop
# entry's Exec key, the date of a Debian changelog.

# `out` = `argument` as one argument of an Exec line: in double quotes when it holds a character
# the desktop-entry format reserves (with '"', '`', '$' and '\' escaped inside), "%" doubled
# because it starts a field code, and then escaped as every string value of the file is (so a
# backslash inside quotes is written four times). The same rules as the programs use when they
# write the user's entry.
function(valtura_desktop_exec_argument out argument)
  set(quoted FALSE)
  if(argument STREQUAL "")
    set(quoted TRUE)
  endif()
  # The semicolon cannot stand in a CMake list, so it is looked for on its own.
  foreach(reserved " " "\t" "\n" "\"" "'" "\\" ">" "<" "~" "|" "&" "$" "*" "?" "#" "(" ")" "`")
    string(FIND "${argument}" "${reserved}" at)
    if(NOT at EQUAL -1)
      set(quoted TRUE)
    endif()
  endforeach()
  string(FIND "${argument}" ";" at)
  if(NOT at EQUAL -1)
    set(quoted TRUE)
  endif()

  set(exec "${argument}")
  if(quoted)
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\"" exec "${exec}")
    string(REPLACE "`" "\\`" exec "${exec}")
    string(REPLACE "$" "\\$" exec "${exec}")
    set(exec "\"${exec}\"")
  endif()
  string(REPLACE "%" "%%" exec "${exec}")

  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\n" "\\n" exec "${exec}")
  string(REPLACE "\t" "\\t" exec "${exec}")
  string(REPLACE "\r" "\\r" exec "${exec}")
  set(${out} "${exec}" PARENT_SCOPE)
endfunction()

# `out` = the date `iso` (YYYY-MM-DD) in the form of a Debian changelog: "Thu, 17 Dec 2026 00:00:00 +0000".
function(valtura_changelog_date out iso)
  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" date "${iso}")
  if(NOT date)
    message(FATAL_ERROR "A date must be YYYY-MM-DD, not \"${iso}\"")
  endif()
  set(year ${CMAKE_MATCH_1})
  math(EXPR month "${CMAKE_MATCH_2} + 0")
  math(EXPR day "${CMAKE_MATCH_3} + 0")
  # Sakamoto's method for the weekday, 0 = Sunday.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${index} month_name)
  if(day LESS 10)
    set(day "0${day}")
  endif()
  set(${out} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()
