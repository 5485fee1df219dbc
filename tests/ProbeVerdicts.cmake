# The verdicts of a check's probes, for the scripts that run a check over trees of one probe each.
# Run through include() from such a script, which keeps its counts in failures and n.

# A probe expected "refused" must fail with its reason (the regular expression pattern); any other must
# pass. One that went the wrong way is told and counted in the caller's failures.
function(nivora_probe_verdict name line expected rc err pattern)
  if(expected STREQUAL "refused")
    if(rc EQUAL 0 OR NOT err MATCHES "${pattern}")
      message(SEND_ERROR "${name}: \"${line}\" was not refused:\n${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  elseif(NOT rc EQUAL 0)
    message(SEND_ERROR "${name}: \"${line}\" was refused:\n${err}")
    math(EXPR failures "${failures} + 1")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# Ends the script with an error when any of the n probes went the wrong way.
function(nivora_probe_total failures n)
  if(failures GREATER 0)
    message(FATAL_ERROR "${failures} of ${n} cases went the wrong way")
  endif()
endfunction()
