# Run by `cmake --install` after the program folder is copied: registers the installed program, its
# components (BN_COMPONENTS) and the stand-ins' local servers (BN_SERVERS) in the machine layer of
# the registry, <prefix>/lib/brennic/registry, which every user's registry reads below their own
# hives. An installed program so opens documents for every user without a registration step of
# their own.
set(dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/brennic")
set(machine "${dir}/registry")
file(MAKE_DIRECTORY "${machine}")
# The registration writes straight into the machine layer, with no layer below it. The programs it
# runs may keep settings, logs or sockets of the user running them: they get a home of their own in
# the installed folder, removed afterwards, so that an install writes nothing into anyone's home
# (under sudo, root's).
set(home "${dir}/.registration")
file(REMOVE_RECURSE "${home}")
foreach(sub config data state cache runtime)
  file(MAKE_DIRECTORY "${home}/${sub}")
endforeach()
file(CHMOD "${home}" "${home}/runtime" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(env ${CMAKE_COMMAND} -E env "BN_REGISTRY_DIR=${machine}" "BN_MACHINE_REGISTRY_DIR=" "HOME=${home}"
  "XDG_CONFIG_HOME=${home}/config" "XDG_DATA_HOME=${home}/data" "XDG_STATE_HOME=${home}/state"
  "XDG_CACHE_HOME=${home}/cache" "XDG_RUNTIME_DIR=${home}/runtime")

function(bn_register what)
  execute_process(COMMAND ${env} ${ARGN} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    file(REMOVE_RECURSE "${home}")
    message(FATAL_ERROR "Registering ${what} in ${machine} failed (${rc}): ${err}")
  endif()
  message(STATUS "Registered: ${what}")
endfunction()

bn_register(Brennic "${dir}/Brennic" -RegServer)
foreach(component IN LISTS BN_COMPONENTS)
  bn_register(${component} "${dir}/bnregsvr" "${dir}/${component}.so")
endforeach()
foreach(server IN LISTS BN_SERVERS)
  bn_register(${server} "${dir}/${server}" -RegServer)
endforeach()

# Only the machine's hive makes the layer; what the registration wrote for the installing user goes.
file(REMOVE "${machine}/HKEY_CURRENT_USER.reg" "${machine}/registry.lock")
file(REMOVE_RECURSE "${home}")
set(hive "${machine}/HKEY_LOCAL_MACHINE.reg")
# Staged installs (DESTDIR) name the files where they will finally live.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  file(READ "${hive}" text)
  set(final "${CMAKE_INSTALL_PREFIX}/lib/brennic")
  string(REPLACE "\"${dir}/" "\"${final}/" text "${text}")
  string(REPLACE "\"${dir}\"" "\"${final}\"" text "${text}")
  file(WRITE "${hive}" "${text}")
endif()
file(CHMOD "${hive}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(CHMOD "${machine}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
